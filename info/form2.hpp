// SPDX-License-Identifier: MIT
// The mock system-information window.
#pragma once

#include "runtime/form.hpp"

namespace zanfiro {

class Form2 final : public rt::Form {
public:
    Form2();

    std::span<const rt::EventBinding> events() const override;

    rt::Control Prego{*this, "Prego"};
    rt::Control Label1{*this, "Label1"};

private:
    void Prego_Click();
};

}  // namespace zanfiro
