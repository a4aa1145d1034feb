// SPDX-License-Identifier: MIT
// The instructions window, dressed as an about box.
#pragma once

#include "runtime/form.hpp"

namespace zanfiro {

class frmAbout final : public rt::Form {
public:
    frmAbout();

    std::span<const rt::EventBinding> events() const override;

    rt::Control picIcon{*this, "picIcon"};
    rt::Control cmdOK{*this, "cmdOK"};
    rt::Control cmdSysInfo{*this, "cmdSysInfo"};
    rt::Control Label2{*this, "Label2"};
    rt::Control Label1{*this, "Label1"};
    rt::Control lblDisclaimer{*this, "lblDisclaimer"};

private:
    void cmdOK_Click();
    void cmdSysInfo_Click();
};

}  // namespace zanfiro
