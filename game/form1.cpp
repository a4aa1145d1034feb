// SPDX-License-Identifier: MIT
#include "game/form1.hpp"

#include "game/spin.hpp"
#include "info/frmabout.hpp"
#include "runtime/operations.hpp"

namespace zanfiro {

namespace {

using rt::Alignment;
using rt::ControlKind;
using rt::FontDesign;
using rt::pointsToPixels;

// One font design shared by the three digit boxes, Label1, Label2 and Label3, so all three are
// built from the same family and size.
constexpr FontDesign kDigitFont{"Comic Sans MS", pointsToPixels(2400), true};

// clang-format off
constexpr rt::ControlDesign kControls[] = {
    {.name = "Command3", .kind = ControlKind::CommandButton, .caption = "Come si gioca?",
     .left = 5400, .top = 4440, .width = 1455, .height = 615, .tabIndex = 2},
    {.name = "Command2", .kind = ControlKind::CommandButton, .caption = "Chiudi",
     .left = 240, .top = 1800, .width = 1335, .height = 975, .tabIndex = 1},
    {.name = "Command1", .kind = ControlKind::CommandButton, .caption = "Gira",
     .left = 240, .top = 480, .width = 1335, .height = 975, .tabIndex = 0},
    {.name = "Label5", .kind = ControlKind::Label, .caption = "Hai Vinto!",
     .left = 240, .top = 4200, .width = 2535, .height = 855,
     .font = FontDesign{"Comic Sans MS", pointsToPixels(2625), true}, .visible = false, .live = true},
    {.name = "Image1", .kind = ControlKind::Image,
     .left = 2400, .top = 1680, .width = 4455, .height = 3375, .visible = false,
     .accessibleName = "Banconote", .picture = "banknotes.wmf"},
    {.name = "Label2", .kind = ControlKind::Label,
     .left = 3600, .top = 600, .width = 1335, .height = 855,
     .font = kDigitFont, .alignment = Alignment::Center, .borderSingle = true,
     .accessibleName = "Seconda cifra", .live = true},
    {.name = "Label4", .kind = ControlKind::Label, .caption = "Zanfiro",
     .left = 240, .top = 3000, .width = 1935, .height = 975,
     .font = FontDesign{"Copperplate Gothic Bold", pointsToPixels(2025), true},
     .foreColor = rt::Rgb{128, 0, 128}},
    {.name = "Label3", .kind = ControlKind::Label,
     .left = 5280, .top = 600, .width = 1335, .height = 855,
     .font = kDigitFont, .alignment = Alignment::Center, .borderSingle = true,
     .accessibleName = "Terza cifra", .live = true},
    {.name = "Label1", .kind = ControlKind::Label,
     .left = 1920, .top = 600, .width = 1335, .height = 855,
     .font = kDigitFont, .alignment = Alignment::Center, .borderSingle = true,
     .accessibleName = "Prima cifra", .live = true},
};

// Each rt::Control member in form1.hpp names one entry of kControls by its .name string, so
// renaming a control here means renaming it there too. Image1 and Label5 start hidden and only a
// winning spin shows them.
constexpr rt::FormDesign kDesign{
    .name = "Form1",
    .caption = "Zanfiro by Dunvaro (r)",
    .border = rt::BorderStyle::FixedSingle,
    .clientWidth = 7050, .clientHeight = 5265,
    .controls = kControls,
};
// clang-format on

// The spin's view of this window: the three boxes left to right, the
// banknotes, "Hai Vinto!", and the runtime's generator and beep.
class Form1Board final : public SpinBoard {
public:
    // Command1_Click builds this board on its own stack for one spin, so the form reference never
    // outlives the click.
    explicit Form1Board(Form1& form) : m_form(form) {}

    // spin reads the captions back through this call to look for a seven, after setting them
    // through setCaption.
    std::string caption(int box) override { return label(box).caption(); }
    void setCaption(int box, const std::string& text) override { label(box).setCaption(text); }
    // Image1 holds the banknotes picture. spin hides it at the start of every spin and shows it
    // again only on a win.
    void setPictureVisible(bool visible) override { m_form.Image1.setVisible(visible); }
    void setBannerVisible(bool visible) override { m_form.Label5.setVisible(visible); }
    // The runtime's generator, which Form_Load seeds once when the form loads.
    float nextRandom() override { return rt::rtcRandomNext(); }
    void beep() override { rt::rtcBeep(); }

private:
    // Box 0 is Label1, box 1 is Label2, and any other index is Label3. Their left edges of 1920,
    // 3600 and 5280 put them in that order from left to right.
    const rt::Control& label(int box) const
    {
        return box == 0 ? m_form.Label1 : box == 1 ? m_form.Label2 : m_form.Label3;
    }
    Form1& m_form;
};

}  // namespace

Form1::Form1()
    : rt::Form(kDesign)
{
}

// The table is static, so the returned span stays valid after the call. Each row ties one control
// name and one event to a member function, and rt::kFormItself stands for the form's own Load.
std::span<const rt::EventBinding> Form1::events() const
{
    static constexpr rt::EventBinding table[] = {
        rt::on<Form1, &Form1::Form_Load>(rt::kFormItself, rt::Event::Load),
        rt::on<Form1, &Form1::Command1_Click>("Command1", rt::Event::Click),
        rt::on<Form1, &Form1::Command2_Click>("Command2", rt::Event::Click),
        rt::on<Form1, &Form1::Command3_Click>("Command3", rt::Event::Click),
    };
    return table;
}

// Seeds the generator before any click, so the digits differ from run to run.
void Form1::Form_Load()
{
    rt::rtcRandomize();
}

// One click is one whole spin: hide the win indicators, draw three digits, and on any seven show
// them again and beep.
void Form1::Command1_Click()
{
    Form1Board board(*this);
    spin(board);
}

// "Chiudi" hands the program's end to rt::__vbaEnd.
void Form1::Command2_Click()
{
    rt::__vbaEnd();
}

// If frmAbout already has a default instance it is reused, so pressing "Come si gioca?" again
// brings the same window forward instead of making a second one.
void Form1::Command3_Click()
{
    frmAbout* about = rt::defaultInstance<frmAbout>();
    if (!about)
        about = &rt::__vbaNew2<frmAbout>();
    rt::show(*about);
}

}  // namespace zanfiro
