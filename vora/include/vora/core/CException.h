#pragma once

#include <exception>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/text/String.h"

namespace vora {

/// The root of the library's exceptions: a title (a short class-like label) and a description (the
/// message), both fixed at construction. Thrown by value and caught by reference.
class CException : public std::exception, public CObject {
public:
    /// A null title is allowed.
    CException(const String& description, const String& title);

    /// The description as terminated text in the runtime's current code page. Never throws; the
    /// text stays valid until the next conversion on the same thread.
    const char* what() const noexcept override;
    virtual String getTitle() const { return title_; }
    virtual String getDescription() const { return description_; }
    /// A new heap CException with the same title and description, holding one reference. The class
    /// and the other fields of the original are not copied.
    virtual P<CException> clone() const;

protected:
    void setDescription(const String& description) { description_ = description; }
    void setTitle(const String& title) { title_ = title; }

private:
    String title_;
    String description_;
};

}  // namespace vora
