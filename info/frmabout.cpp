// SPDX-License-Identifier: MIT
#include "info/frmabout.hpp"

#include "info/form2.hpp"
#include "runtime/operations.hpp"

namespace zanfiro {

namespace {

using rt::ControlKind;
using rt::FontDesign;
using rt::pointsToPixels;

// Texts in Windows-1252, as saved: \xE8 is è, \xE0 is à, \xEC is ì.
// clang-format off
constexpr rt::ControlDesign kControls[] = {
    {.name = "picIcon", .kind = ControlKind::PictureBox,
     .left = 240, .top = 240, .width = 540, .height = 540, .tabIndex = 1, .picture = "about.ico"},
    {.name = "cmdOK", .kind = ControlKind::CommandButton, .caption = "OK",
     .left = 4245, .top = 2640, .width = 1260, .height = 465,
     .tabIndex = 0, .isDefault = true, .isCancel = true},
    {.name = "cmdSysInfo", .kind = ControlKind::CommandButton, .caption = "&System Info...",
     .left = 4260, .top = 3240, .width = 1245, .height = 465, .tabIndex = 2},
    {.name = "Label2", .kind = ControlKind::Label, .caption = "Istruzioni:",
     .left = 1200, .top = 240, .width = 3015, .height = 495,
     .font = FontDesign{"MS Sans Serif", pointsToPixels(1350), false}},
    {.name = "Label1", .kind = ControlKind::Label,
     .caption = "Si preme il tasto \"Gira e se viene fuori un sette ( \" 7 \" ) si ha vinto una sbrega di "
                "soldi che potete ritirare all'osteria Gualdrano prezzi modici ambiente familiare.",
     .left = 1200, .top = 840, .width = 4095, .height = 1575,
     .font = FontDesign{"MS Sans Serif", pointsToPixels(1200), true}, .wordWrap = true},
    {.name = "Line1", .index = 1, .kind = ControlKind::Line,
     .x1 = 90, .y1 = 2445, .x2 = 5654, .y2 = 2445,
     .foreColor = rt::Rgb{128, 128, 128}, .insideSolid = true},
    {.name = "Line1", .index = 0, .kind = ControlKind::Line,
     .x1 = 105, .y1 = 2460, .x2 = 5654, .y2 = 2460,
     .foreColor = rt::Rgb{255, 255, 255}, .lineWidth = 2},
    {.name = "lblDisclaimer", .kind = ControlKind::Label,
     .caption = "Avviso: non adatto ai minori di anni due ( \" 2 \" ) data la presenza di parti di piccole "
                "dimensioni che potrebbero essere ingerite da chi non \xE8 nel pieno possesso delle proprie "
                "facolt\xE0 mentali, uscendo cos\xEC dall'utilizzo primario per cui sono state destinate.",
     .left = 255, .top = 2625, .width = 3870, .height = 1065,
     .foreColor = rt::Rgb{0, 0, 0}, .wordWrap = true},
};

// Unlike Form1 and Form2, this design gives a left and top position and a FixedDialog border.
// Line1 appears twice, as indexes 1 and 0, a grey line and a white two-wide line offset by 15, and
// frmabout.hpp has no member for it.
constexpr rt::FormDesign kDesign{
    .name = "frmAbout",
    .caption = "Informazioni su Zanfiro           (c)",
    .border = rt::BorderStyle::FixedDialog,
    .clientWidth = 5730, .clientHeight = 3765,
    .left = 2340, .top = 1935,
    .controls = kControls,
};
// clang-format on

}  // namespace

frmAbout::frmAbout()
    : rt::Form(kDesign)
{
}

// Only cmdOK and cmdSysInfo are bound, so picIcon, the labels and the lines have no handlers.
std::span<const rt::EventBinding> frmAbout::events() const
{
    static constexpr rt::EventBinding table[] = {
        rt::on<frmAbout, &frmAbout::cmdOK_Click>("cmdOK", rt::Event::Click),
        rt::on<frmAbout, &frmAbout::cmdSysInfo_Click>("cmdSysInfo", rt::Event::Click),
    };
    return table;
}

// cmdOK is both the default and the cancel button in kControls. The core can therefore press it
// for Enter or Esc when no focused button takes the key, and either way the form is unloaded.
void frmAbout::cmdOK_Click()
{
    rt::unload(*this);
}

// Follows the same pattern as Form1's Command3_Click: an existing Form2 default instance is
// reused, otherwise one is created, then shown and brought forward.
void frmAbout::cmdSysInfo_Click()
{
    Form2* info = rt::defaultInstance<Form2>();
    if (!info)
        info = &rt::__vbaNew2<Form2>();
    rt::show(*info);
}

}  // namespace zanfiro
