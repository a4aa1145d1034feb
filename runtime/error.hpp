// SPDX-License-Identifier: MIT
// Run-time errors: the one way a failing operation is reported. They travel
// as C++ exceptions and stop at the runtime's boundary around each event
// procedure, never inside the window system's event loop.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

namespace err {
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int Internal = 51;
inline constexpr int ObjectNotSet = 91;
inline constexpr int ObjectUnloaded = 364;
inline constexpr int NotSupported = 438;
inline constexpr int Automation = -2147467259;  // E_FAIL seen as a signed number
}  // namespace err

// The Italian text the runtime shows for an error number.
std::string errorDescription(int number);

// The one line that tells the user of a run-time error:
// "Errore di run-time 'N': description".
std::string runtimeErrorMessage(int number, const std::string& description);

// what() is the message above, ready to show.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int number);
    RuntimeError(int number, std::string description);
    int number() const noexcept { return m_number; }
    const std::string& description() const noexcept { return m_description; }

private:
    int m_number;
    std::string m_description;
};

// Thrown by __vbaEnd: unwinds the running procedure so that nothing after the
// End statement runs; the boundary then closes every window.
struct ProgramEnd {
    int status = 0;
};

// A failed form or control call, by its HRESULT. Control-facility codes carry
// the error number in their low word; any other failure is an automation error.
using HRESULT = std::int32_t;
constexpr HRESULT controlError(int number) { return static_cast<HRESULT>(0x800A0000u | static_cast<std::uint32_t>(number)); }

void __vbaHresultCheckObj(HRESULT hr);

// A floating fault after an arithmetic step. The kind decides the error
// number: overflow and invalid operations are Overflow, a division by zero
// is its own.
enum class FloatFault { Invalid, DivisionByZero, Overflow };
[[noreturn]] void __vbaFPException(FloatFault fault);

}  // namespace rt
