// SPDX-License-Identifier: MIT
#include "runtime/plan.hpp"

#include "runtime/icondir.hpp"
#include "runtime/resources.hpp"
#include "runtime/runtime.hpp"
#include "runtime/text.hpp"

#include <cstdio>
#include <utility>

namespace rt {

namespace {

// The system's text colour on every platform the windows are drawn on.
constexpr Rgb kWindowText{0, 0, 0};

// Copies the resolved font into the plan and adds the fixed small-caps scale, so every painter
// shrinks small capitals by the same factor.
FontPlan planFont(const std::optional<FontDesign>& design, const FamilyInstalled& installed)
{
    const ResolvedFont resolved = resolveFont(design, installed);
    return {resolved.family, resolved.pixelSize, resolved.bold, resolved.stretch, resolved.smallCaps, kSmallCapsScale};
}

IconSource iconSource(std::string_view resourceName)
{
    // Starts at image 0 and takes richestIconImage's choice for kIconPixels whenever it finds one
    // in the resource.
    IconSource source{resourceName, 0};
    if (const std::optional<IconEntry> entry = richestIconImage(resource(resourceName), kIconPixels))
        source.image = entry->index;
    return source;
}

void planLine(ControlPlan& plan, const ControlDesign& c)
{
    plan.rect = lineBox(c);
    // A width below 1 is drawn as 1, so a zero or negative design width still shows a line.
    plan.lineWidth = c.lineWidth < 1 ? 1 : c.lineWidth;
    // The line counts as slanted when lineRect gives no rectangle for it; only then are end points
    // stored.
    plan.slanted = !lineRect(c);
    if (plan.slanted) {
        // Whole pixels at both ends, as the box is: one rounding for every painter.
        plan.lineFrom = {toWholePixels(c.x1) - plan.rect.x, toWholePixels(c.y1) - plan.rect.y};
        plan.lineTo = {toWholePixels(c.x2) - plan.rect.x, toWholePixels(c.y2) - plan.rect.y};
    }
}

ControlPlan planControl(const ControlDesign& c, const FamilyInstalled& installed)
{
    const ControlKindInfo& kind = kindInfo(c.kind);
    ControlPlan plan;
    plan.name = controlObjectName(c);
    plan.widget = kind.widget;
    plan.role = kind.role;
    plan.rect = controlRect(c);
    plan.alignment = c.alignment;
    plan.wordWrap = c.wordWrap;
    plan.foreground = c.foreColor.value_or(kWindowText);
    plan.accessibleName = windows1252ToUtf8(c.accessibleName);
    plan.live = c.live;
    plan.visible = c.visible;
    // A negative tab index takes the control out of focus even when its kind could take focus.
    plan.focusable = kind.focusable && c.tabIndex >= 0;
    plan.clickable = kind.clickable;
    plan.frame = c.borderSingle ? Frame::Sunken : Frame::None;
    if (kind.hasCaption) {
        plan.font = planFont(c.font, installed);
        // The caption is built after the font because makeCaption splits small-caps runs only when
        // this font asks for them.
        plan.caption = makeCaption(windows1252ToUtf8(c.caption), plan.widget, plan.font);
    }
    switch (plan.widget) {
    case Widget::Drawing:
        plan.picture = c.picture;
        break;
    case Widget::Icon:
        // Sized to its icon, inside a sunken frame.
        plan.icon = iconSource(c.picture);
        // This overrides borderSingle, and the size below replaces the design's size: icon pixels
        // plus one sunken frame on each side.
        plan.frame = Frame::Sunken;
        plan.rect.width = plan.rect.height = kIconPixels + 2 * kSunkenFramePixels;
        break;
    case Widget::Line:
        planLine(plan, c);
        break;
    case Widget::Text:
        if (plan.frame == Frame::Sunken)
            plan.inset = {true, plan.alignment == Alignment::Left, plan.alignment == Alignment::Right};
        break;
    case Widget::Button:
        break;
    }
    return plan;
}

// A button's default or cancel mark counts on a control that clicks; the
// first such control in the design's order wins.
std::optional<std::size_t> firstMarked(const WindowPlan& plan, std::span<const ControlDesign> controls,
                                       bool ControlDesign::*mark)
{
    // The index found in controls is also used on plan.controls, so the plan must hold one control
    // per design control in the same order, as planWindow builds it before calling this.
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].*mark && plan.controls[i].clickable)
            return i;
    return std::nullopt;
}

void appendJsonString(std::string& out, std::string_view text)
{
    out += '"';
    for (const char ch : text) {
        // The unsigned copy matters because a plain char may be signed, and bytes from 0x80 upward
        // would then test below 0x20 and be escaped.
        const auto u = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
                out += escaped;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

// A small writer for one object at a time: enough for a plan, and it keeps
// the commas in one place.
class JsonObject {
public:
    // The constructor writes the opening brace and the destructor the closing one, so an object
    // ends where its JsonObject leaves scope. A nested object therefore closes before the outer
    // one continues.
    explicit JsonObject(std::string& out) : m_out(out) { m_out += '{'; }
    ~JsonObject() { m_out += '}'; }
    JsonObject(const JsonObject&) = delete;
    JsonObject& operator=(const JsonObject&) = delete;

    std::string& key(std::string_view name)
    {
        // std::exchange returns the old flag and clears it, so only keys after the first one get a
        // leading comma.
        if (!std::exchange(m_first, false))
            m_out += ',';
        appendJsonString(m_out, name);
        m_out += ':';
        // Returns the output so the caller appends the value right after the colon; exactly one
        // value must follow before the next key.
        return m_out;
    }
    void string(std::string_view name, std::string_view value) { appendJsonString(key(name), value); }
    void number(std::string_view name, long long value) { key(name) += std::to_string(value); }
    void real(std::string_view name, double value)
    {
        char text[32];
        // Keeps six significant digits: 0.7 prints as 0.7 and 1/3 as 0.333333.
        std::snprintf(text, sizeof text, "%.6g", value);
        key(name) += text;
    }
    void boolean(std::string_view name, bool value) { key(name) += value ? "true" : "false"; }
    void index(std::string_view name, const std::optional<std::size_t>& value)
    {
        // An empty optional is written as JSON null.
        key(name) += value ? std::to_string(*value) : "null";
    }
    void indices(std::string_view name, std::span<const std::size_t> values)
    {
        std::string& out = key(name);
        out += '[';
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "," : "") + std::to_string(values[i]);
        out += ']';
    }
    void rect(std::string_view name, PixelRect r)
    {
        // A nested writer on the same string: its braces wrap this key's value and close when o
        // leaves scope at the end of the function.
        JsonObject o(key(name));
        o.number("x", r.x);
        o.number("y", r.y);
        o.number("width", r.width);
        o.number("height", r.height);
    }
    void point(std::string_view name, PixelPoint p)
    {
        JsonObject o(key(name));
        o.number("x", p.x);
        o.number("y", p.y);
    }
    void colour(std::string_view name, Rgb c)
    {
        char text[8];
        // Each channel is written as two hex digits, so {255, 128, 0} gives "#ff8000"; the seven
        // characters and the terminator fill the buffer exactly.
        std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
        string(name, text);
    }

private:
    std::string& m_out;
    bool m_first = true;
};

std::string_view alignmentName(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Left: return "left";
    case Alignment::Center: return "center";
    case Alignment::Right: return "right";
    }
    // Reached only for a value outside the three named enumerators.
    return "left";
}

void appendCaption(std::string& out, const Caption& c)
{
    JsonObject caption(out);
    caption.string("text", c.text);
    caption.string("shown", c.shown);
    caption.index("keyAt", c.keyAt);
    caption.string("key", c.key);
    // The runs key is written only when there are runs, so a caption without small caps has no
    // runs field.
    if (!c.runs.empty()) {
        std::string& runs = caption.key("runs");
        runs += '[';
        for (std::size_t i = 0; i < c.runs.size(); ++i) {
            if (i)
                runs += ',';
            // Each run's braces close at the end of the loop body, before the next comma is
            // written.
            JsonObject run(runs);
            run.string("text", c.runs[i].text);
            run.boolean("small", c.runs[i].small);
        }
        runs += ']';
    }
}

void appendControl(std::string& out, const ControlPlan& c)
{
    JsonObject o(out);
    o.string("name", c.name);
    o.string("widget", widgetName(c.widget));
    o.rect("rect", c.rect);
    o.string("frame", c.frame == Frame::Sunken ? "sunken" : "none");
    // Only text and button widgets carry a caption and a font; the other widgets omit these
    // fields.
    if (c.widget == Widget::Text || c.widget == Widget::Button)
        appendCaption(o.key("caption"), c.caption);
    if (c.widget == Widget::Text || c.widget == Widget::Button) {
        JsonObject font(o.key("font"));
        font.string("family", c.font.family);
        font.number("pixelSize", c.font.pixelSize);
        font.boolean("bold", c.font.bold);
        font.number("stretch", c.font.stretch);
        font.boolean("smallCaps", c.font.smallCaps);
        font.real("smallCapsScale", c.font.smallCapsScale);
    }
    o.string("alignment", alignmentName(c.alignment));
    o.boolean("wordWrap", c.wordWrap);
    // The inset exists only for text widgets, matching planControl, which sets it only there.
    if (c.widget == Widget::Text) {
        JsonObject inset(o.key("inset"));
        inset.boolean("top", c.inset.top);
        inset.boolean("left", c.inset.left);
        inset.boolean("right", c.inset.right);
    }
    o.colour("foreground", c.foreground);
    if (c.widget == Widget::Line) {
        o.boolean("slanted", c.slanted);
        o.point("lineFrom", c.lineFrom);
        o.point("lineTo", c.lineTo);
        o.number("lineWidth", c.lineWidth);
    }
    o.string("role", roleName(c.role));
    o.string("accessibleName", c.accessibleName);
    o.boolean("live", c.live);
    o.boolean("visible", c.visible);
    o.boolean("enabled", c.enabled);
    o.boolean("focusable", c.focusable);
    o.boolean("clickable", c.clickable);
}

}  // namespace

std::string_view roleName(Role role)
{
    switch (role) {
    case Role::Window: return "window";
    case Role::Dialog: return "dialog";
    case Role::PushButton: return "push button";
    case Role::StaticText: return "static text";
    case Role::Graphic: return "graphic";
    case Role::Separator: return "separator";
    }
    // Gives an empty name to a value outside the named enumerators, as widgetName does below.
    return "";
}

std::string_view widgetName(Widget widget)
{
    switch (widget) {
    case Widget::Text: return "text";
    case Widget::Button: return "button";
    case Widget::Drawing: return "drawing";
    case Widget::Icon: return "icon";
    case Widget::Line: return "line";
    }
    return "";
}

Caption makeCaption(std::string_view utf8, Widget widget, const FontPlan& font)
{
    Caption caption;
    caption.text = utf8;
    if (widget != Widget::Button) {
        // A label shows its '&' as it is.
        caption.shown = utf8;
    } else {
        // "&Gira" underlines the G; "&&" is an ampersand; the first mark wins.
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            // An ordinary character, or a lone '&' at the very end, is shown as typed.
            if (utf8[i] != '&' || i + 1 == utf8.size()) {
                caption.shown += utf8[i];
                continue;
            }
            ++i;
            // Once a key letter is taken, later marks only drop their '&': "&A&B" shows "AB" with
            // key "a", and "a&&b" shows "a&b".
            if (utf8[i] == '&' || caption.keyAt) {
                caption.shown += utf8[i];
                continue;
            }
            const auto lead = static_cast<unsigned char>(utf8[i]);
            // Takes the UTF-8 sequence length from the lead byte, so a multi-byte letter becomes
            // the key whole; a lead byte of 0xC3 gives 2 bytes.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            const std::string letter(utf8.substr(i, length));
            // keyAt is a byte offset into shown, not a character index.
            caption.keyAt = caption.shown.size();
            caption.shown += letter;
            caption.key = letter;
            // Only ASCII capitals are lowered; every other letter keeps its case in key.
            if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z')
                caption.key[0] = static_cast<char>(letter[0] - 'A' + 'a');
            // Skips the rest of the sequence; the loop's own ++i then moves past the letter.
            i += length - 1;
        }
    }
    if (font.smallCaps)
        caption.runs = smallCapsRuns(caption.shown);
    return caption;
}

WindowPlan planWindow(const FormDesign& design, const ProjectHeader& project, const FamilyInstalled& installed)
{
    WindowPlan plan;
    plan.name = design.name;
    plan.title = windows1252ToUtf8(design.caption);
    plan.programName = project.title;
    plan.iconImages = project.iconImages;
    // Only the FixedDialog border gives the dialog role; every other border style gives a plain
    // window.
    plan.role = design.border == BorderStyle::FixedDialog ? Role::Dialog : Role::Window;
    plan.clientWidth = toWholePixels(design.clientWidth);
    plan.clientHeight = toWholePixels(design.clientHeight);
    // A design places its window only when it gives both coordinates.
    if (design.left && design.top)
        plan.origin = PixelPoint{toWholePixels(*design.left), toWholePixels(*design.top)};
    plan.controls.reserve(design.controls.size());
    // Controls are pushed in design order, because firstMarked and the index lists below address
    // them by position.
    for (const ControlDesign& c : design.controls)
        plan.controls.push_back(planControl(c, installed));
    plan.stacking = stackingOrder(design.controls);
    plan.focusOrder = focusOrder(design.controls);
    // Must run after the controls are planned, since firstMarked reads clickable from
    // plan.controls.
    plan.defaultControl = firstMarked(plan, design.controls, &ControlDesign::isDefault);
    plan.cancelControl = firstMarked(plan, design.controls, &ControlDesign::isCancel);
    // firstFocus takes the head of the focus order and stays empty when that order is empty.
    if (!plan.focusOrder.empty())
        plan.firstFocus = plan.focusOrder.front();
    return plan;
}

std::string captionJson(const Caption& caption)
{
    std::string out;
    appendCaption(out, caption);
    return out;
}

std::string planJson(const WindowPlan& plan)
{
    std::string out;
    {
        JsonObject o(out);
        o.string("name", plan.name);
        o.string("title", plan.title);
        o.string("programName", plan.programName);
        o.string("role", roleName(plan.role));
        o.number("clientWidth", plan.clientWidth);
        o.number("clientHeight", plan.clientHeight);
        // origin is always present in the output, written as null when the design does not place
        // the window.
        if (plan.origin)
            o.point("origin", *plan.origin);
        else
            o.key("origin") += "null";
        std::string& controls = o.key("controls");
        controls += '[';
        for (std::size_t i = 0; i < plan.controls.size(); ++i) {
            if (i)
                controls += ',';
            appendControl(controls, plan.controls[i]);
        }
        controls += ']';
        o.indices("stacking", plan.stacking);
        o.indices("focusOrder", plan.focusOrder);
        o.index("defaultControl", plan.defaultControl);
        o.index("cancelControl", plan.cancelControl);
        o.index("firstFocus", plan.firstFocus);
    }
    return out;
}

}  // namespace rt
