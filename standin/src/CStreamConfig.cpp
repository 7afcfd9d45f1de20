#include "CStreamConfig.h"

namespace zel2::standin {

namespace {

constexpr const char* kName = "IWMStreamConfig";
constexpr WORD kLastStreamNumber = 63;

}  // namespace

CStreamConfig::CStreamConfig(const GUID& type, WORD number, DWORD bitrate, DWORD bufferWindow)
    : TComObject(kName), type_(type), number_(number), bitrate_(bitrate), bufferWindow_(bufferWindow) {}

HRESULT CStreamConfig::GetStreamType(GUID* type) {
    return serveValue(kName, "GetStreamType", type, type_);
}

HRESULT CStreamConfig::GetStreamNumber(WORD* number) {
    return serveValue(kName, "GetStreamNumber", number, number_.load());
}

HRESULT CStreamConfig::SetStreamNumber(WORD number) {
    if (HRESULT failure = injectedFailure(kName, "SetStreamNumber"); FAILED(failure)) return failure;
    if (number < 1 || number > kLastStreamNumber) return E_INVALIDARG;
    number_ = number;
    return S_OK;
}

HRESULT CStreamConfig::GetBitrate(DWORD* bitrate) {
    return serveValue(kName, "GetBitrate", bitrate, bitrate_.load());
}

HRESULT CStreamConfig::SetBitrate(DWORD bitrate) {
    if (HRESULT failure = injectedFailure(kName, "SetBitrate"); FAILED(failure)) return failure;
    bitrate_ = bitrate;
    return S_OK;
}

HRESULT CStreamConfig::GetBufferWindow(DWORD* window) {
    return serveValue(kName, "GetBufferWindow", window, bufferWindow_.load());
}

HRESULT CStreamConfig::SetBufferWindow(DWORD window) {
    if (HRESULT failure = injectedFailure(kName, "SetBufferWindow"); FAILED(failure)) return failure;
    bufferWindow_ = window;
    return S_OK;
}

}  // namespace zel2::standin
