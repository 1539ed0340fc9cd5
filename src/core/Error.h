#pragma once
// The engine's exception: what went wrong, where, and which file it concerned.

#include <exception>
#include <string>

namespace Orvane {

class Error : public std::exception {
public:
    Error(std::string message, std::string caller, std::string fullPath);

    std::string Message() const { return message_; }
    std::string Caller() const { return caller_; }
    std::string FullPath() const { return fullPath_; }

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    std::string caller_;
    std::string fullPath_;
};

}  // namespace Orvane
