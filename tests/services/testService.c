/* The tests' own Windows service: it reports the states it is asked for and does nothing else.

   testService.exe NAME [START_PENDING_MS [STOP_PENDING_MS [WAIT_HINT_MS]]]

   NAME is the name it is registered under. It stays START_PENDING for START_PENDING_MS before it
   runs, and STOP_PENDING for STOP_PENDING_MS before it stops, reporting WAIT_HINT_MS as its wait
   hint meanwhile; a pending state ends at once while the event "Global\NAME settles" (manual
   reset, made by whichever of the service and the tests comes first) is set, so that the tests
   decide when it ends, however slowly the machine runs. Running, it accepts stop, pause and
   continue. Plain C with no run-time library of its own, so that the service manager can start it
   from any folder. */
#include <windows.h>

#include <stdlib.h>

static wchar_t* serviceName = L"";
static DWORD startPendingMs = 0;
static DWORD stopPendingMs = 0;
static DWORD waitHintMs = 0;
static SERVICE_STATUS_HANDLE statusHandle = NULL;
static SERVICE_STATUS status;
static HANDLE stopRequested = NULL;
static HANDLE settles = NULL;

/* Waits out a pending state: the given time, or until the tests set the event. */
static void pend(DWORD milliseconds) {
    if (settles) {
        WaitForSingleObject(settles, milliseconds);
    } else {
        Sleep(milliseconds);
    }
}

static void report(DWORD state) {
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted =
        state == SERVICE_RUNNING || state == SERVICE_PAUSED ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE : 0;
    status.dwWin32ExitCode = NO_ERROR;
    status.dwWaitHint = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING ? waitHintMs : 0;
    if (status.dwWaitHint != 0) ++status.dwCheckPoint;
    SetServiceStatus(statusHandle, &status);
}

static DWORD WINAPI control(DWORD code, DWORD eventType, void* eventData, void* context) {
    (void)eventType;
    (void)eventData;
    (void)context;
    switch (code) {
        case SERVICE_CONTROL_STOP:
            report(SERVICE_STOP_PENDING);
            SetEvent(stopRequested);
            return NO_ERROR;
        case SERVICE_CONTROL_PAUSE:
            report(SERVICE_PAUSED);
            return NO_ERROR;
        case SERVICE_CONTROL_CONTINUE:
            report(SERVICE_RUNNING);
            return NO_ERROR;
        case SERVICE_CONTROL_INTERROGATE:
            return NO_ERROR;
        default:
            return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

static void WINAPI serviceMain(DWORD argc, wchar_t** argv) {
    (void)argc;
    (void)argv;
    statusHandle = RegisterServiceCtrlHandlerExW(serviceName, control, NULL);
    if (!statusHandle) return;
    stopRequested = CreateEventW(NULL, TRUE, FALSE, NULL);
    report(SERVICE_START_PENDING);
    pend(startPendingMs);
    report(SERVICE_RUNNING);
    WaitForSingleObject(stopRequested, INFINITE);
    pend(stopPendingMs);
    report(SERVICE_STOPPED);
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    serviceName = argv[1];
    wchar_t settlesName[300] = L"Global\\";
    if (lstrlenW(serviceName) < 256) {
        lstrcatW(settlesName, serviceName);
        lstrcatW(settlesName, L" settles");
        settles = CreateEventW(NULL, TRUE, FALSE, settlesName);
    }
    if (argc > 2) startPendingMs = (DWORD)wcstoul(argv[2], NULL, 10);
    if (argc > 3) stopPendingMs = (DWORD)wcstoul(argv[3], NULL, 10);
    if (argc > 4) waitHintMs = (DWORD)wcstoul(argv[4], NULL, 10);
    SERVICE_TABLE_ENTRYW table[] = {{serviceName, serviceMain}, {NULL, NULL}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
