// SPDX-License-Identifier: MIT
// The main window: three digit boxes, the title, "Gira", "Chiudi" and
// "Come si gioca?", and the hidden win indicators.
#pragma once

#include "runtime/form.hpp"

namespace zanfiro {

class Form1 final : public rt::Form {
public:
    Form1();

    std::span<const rt::EventBinding> events() const override;

    rt::Control Command3{*this, "Command3"};
    rt::Control Command2{*this, "Command2"};
    rt::Control Command1{*this, "Command1"};
    rt::Control Label5{*this, "Label5"};
    rt::Control Image1{*this, "Image1"};
    rt::Control Label2{*this, "Label2"};
    rt::Control Label4{*this, "Label4"};
    rt::Control Label3{*this, "Label3"};
    rt::Control Label1{*this, "Label1"};

private:
    void Form_Load();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
};

}  // namespace zanfiro
