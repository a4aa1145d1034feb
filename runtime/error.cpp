// SPDX-License-Identifier: MIT
#include "runtime/error.hpp"

#include <array>
#include <utility>

namespace rt {

std::string errorDescription(int number)
{
    static constexpr std::array<std::pair<int, const char*>, 10> table{{
        {err::InvalidCall, "Chiamata di routine o argomento non validi"},
        {err::Overflow, "Overflow"},
        {err::OutOfMemory, "Memoria esaurita"},
        {err::DivisionByZero, "Divisione per zero"},
        {err::TypeMismatch, "Tipo non corrispondente"},
        {err::Internal, "Errore interno"},
        {err::ObjectNotSet, "Variabile oggetto o variabile del blocco With non impostata"},
        {err::ObjectUnloaded, "Oggetto scaricato"},
        {err::NotSupported, "Proprietà o metodo non supportati dall'oggetto"},
        {err::Automation, "Errore di automazione"},
    }};
    // Numbers outside the ten rows fall through to the generic application-defined text.
    for (const auto& [n, text] : table)
        if (n == number)
            return text;
    return "Errore definito dall'applicazione o dall'oggetto";
}

std::string runtimeErrorMessage(int number, const std::string& description)
{
    // For example, 11 with its table text gives "Errore di run-time '11': Divisione per zero".
    return "Errore di run-time '" + std::to_string(number) + "': " + description;
}

RuntimeError::RuntimeError(int number)
    : RuntimeError(number, errorDescription(number))
{
}

// The description is kept apart from what() so callers can read it without the "Errore di
// run-time" prefix.
RuntimeError::RuntimeError(int number, std::string description)
    : std::runtime_error(runtimeErrorMessage(number, description))
    , m_number(number)
    , m_description(std::move(description))
{
}

void __vbaHresultCheckObj(HRESULT hr)
{
    // A negative HRESULT is a failure; zero and positive codes return without throwing.
    if (hr >= 0)
        return;
    const auto code = static_cast<std::uint32_t>(hr);
    // controlError(438) gives 0x800A01B6, whose low word 0x1B6 is thrown again as error 438.
    if ((code & 0xFFFF0000u) == 0x800A0000u)
        throw RuntimeError(static_cast<int>(code & 0xFFFFu));
    // Here the number stays the full HRESULT, while the text is always the Automation description.
    throw RuntimeError(hr, errorDescription(err::Automation));
}

void __vbaFPException(FloatFault fault)
{
    throw RuntimeError(fault == FloatFault::DivisionByZero ? err::DivisionByZero : err::Overflow);
}

}  // namespace rt
