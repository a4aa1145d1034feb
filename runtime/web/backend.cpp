// SPDX-License-Identifier: MIT
#include "runtime/web/backend.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/fonts.hpp"
#include "runtime/geometry.hpp"
#include "runtime/icondir.hpp"
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/resources.hpp"
#include "runtime/text.hpp"
#include "runtime/web/page.hpp"
#include "runtime/web/platform.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace rt::web {

namespace {

WebBackend* g_backend = nullptr;  // where the page's events go: the page knows windows only by number

// The families the page ships (index.html's @font-face rules): only these
// count as installed, so that the page wraps its texts as the Linux build does
// whatever the visitor's system has.
constexpr std::array kPageFamilies{std::string_view{"Comic Neue"}, std::string_view{"Liberation Sans"},
                                   std::string_view{"DejaVu Serif"}};

bool pageHasFamily(std::string_view family)
{
    return std::any_of(kPageFamilies.begin(), kPageFamilies.end(), [family](std::string_view shipped) {
        return std::equal(shipped.begin(), shipped.end(), family.begin(), family.end(),
                          [](char a, char b) { return (a | 0x20) == (b | 0x20); });
    });
}

int colour(const std::optional<Rgb>& c)
{
    return c ? (c->r << 16) | (c->g << 8) | c->b : -1;
}

int colour(Rgb c)
{
    return (c.r << 16) | (c.g << 8) | c.b;
}

// The icon image a picture box shows, as a one-image ICO file the browser
// decodes itself: the core's reader picks the image and checks its bounds.
std::vector<std::uint8_t> singleImageIcon(std::string_view name)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<IconEntry> entry = richestIconImage(ico, 32);
    if (!entry)
        return {};
    constexpr std::size_t kHeader = 6, kEntry = 16;
    std::vector<std::uint8_t> out(ico.begin(), ico.begin() + kHeader);
    out[4] = 1;  // one image
    out[5] = 0;
    const auto dir = ico.subspan(kHeader + entry->index * kEntry, kEntry);
    out.insert(out.end(), dir.begin(), dir.end());
    const std::uint32_t offset = kHeader + kEntry;
    for (int i = 0; i < 4; ++i)
        out[kHeader + 12 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    const auto image = ico.subspan(entry->offset, entry->size);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

// ShapePainter on one canvas of the page, in device pixels.
class CanvasPainter final : public ShapePainter {
public:
    CanvasPainter(int window, int control) : m_window(window), m_control(control) {}

    void drawPolygons(std::span<const std::vector<PointF>> rings, bool winding, const std::optional<ShapePen>& pen,
                      const std::optional<Rgb>& fill) override
    {
        std::vector<double> points;
        std::vector<int> sizes;
        for (const std::vector<PointF>& ring : rings) {
            sizes.push_back(static_cast<int>(ring.size()));
            for (const PointF& p : ring) {
                points.push_back(p.x);
                points.push_back(p.y);
            }
        }
        // A pen of width 0 is the device's thinnest line: one device pixel.
        const double penWidth = pen ? std::max(pen->width, 1.0) : 0.0;
        zf_canvas_polygons(m_window, m_control, points.data(), sizes.data(), static_cast<int>(sizes.size()),
                           winding, pen ? colour(pen->color) : -1, penWidth, fill ? colour(*fill) : -1);
    }

private:
    int m_window;
    int m_control;
};

}  // namespace

class WebWindow final : public NativeWindow {
public:
    WebWindow(WebBackend& backend, int id, const WindowPlan& plan, WindowEvents& events)
        : m_backend(backend), m_id(id), m_design(plan.design), m_events(events)
    {
        const FormDesign& d = m_design;
        zf_window_create(m_id, windows1252ToUtf8(d.caption).c_str(), toWholePixels(d.clientWidth),
                         toWholePixels(d.clientHeight), d.left && d.top, d.left ? toWholePixels(*d.left) : 0,
                         d.top ? toWholePixels(*d.top) : 0, d.border == BorderStyle::FixedDialog);
        m_pictures.resize(d.controls.size());
        for (std::size_t i = 0; i < d.controls.size(); ++i)
            build(static_cast<int>(i), d.controls[i]);
        zf_window_order(m_id, plan.stacking.data(), static_cast<int>(plan.stacking.size()), plan.focusOrder.data(),
                        static_cast<int>(plan.focusOrder.size()));
    }

    ~WebWindow() override
    {
        m_backend.forget(m_id);
        zf_window_destroy(m_id);
    }

    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;

    HRESULT show() override
    {
        zf_window_show(m_id);
        return 0;
    }

    bool isShown() const override { return zf_window_shown(m_id) != 0; }

    HRESULT close() override
    {
        zf_window_destroy(m_id);
        return 0;
    }

    HRESULT caption(std::size_t control, std::string& out) const override
    {
        if (control >= m_design.controls.size())
            return controlError(err::ObjectNotSet);
        if (!kindInfo(m_design.controls[control].kind).hasCaption)
            return controlError(err::NotSupported);
        char* text = zf_caption(m_id, static_cast<int>(control));
        out = text ? text : "";
        std::free(text);
        return 0;
    }

    HRESULT setCaption(std::size_t control, std::string_view text) override
    {
        if (control >= m_design.controls.size())
            return controlError(err::ObjectNotSet);
        if (!kindInfo(m_design.controls[control].kind).hasCaption)
            return controlError(err::NotSupported);
        zf_set_caption(m_id, static_cast<int>(control), std::string(text).c_str());
        return 0;
    }

    HRESULT setVisible(std::size_t control, bool visible) override
    {
        if (control >= m_design.controls.size())
            return controlError(err::ObjectNotSet);
        zf_set_visible(m_id, static_cast<int>(control), visible);
        return 0;
    }

    void announce(std::string_view text) override { zf_announce(std::string(text).c_str()); }

    // The page's events, which never throw back into it.
    void clicked(int control) noexcept
    {
        if (control >= 0 && static_cast<std::size_t>(control) < m_design.controls.size())
            m_events.clicked(static_cast<std::size_t>(control));
    }

    void closedByUser() noexcept { m_events.closedByUser(); }

    // Draws a picture again, at the page's current zoom.
    void draw(int control) noexcept
    {
        if (control < 0 || static_cast<std::size_t>(control) >= m_design.controls.size())
            return;
        const ControlDesign& c = m_design.controls[control];
        if (c.kind != ControlKind::Image)
            return;
        try {
            // Read at the first drawing, not at the start: the picture may never be shown.
            if (!m_pictures[control])
                m_pictures[control] = loadMetafileResource(c.picture);
            if (!m_pictures[control])
                return;
            const double scale = zf_canvas_begin(m_id, control);
            CanvasPainter painter(m_id, control);
            drawMetafile(painter, *m_pictures[control],
                         RectF{0, 0, toWholePixels(c.width) * scale, toWholePixels(c.height) * scale});
        } catch (...) {
            // A picture that cannot be drawn stays blank; the game goes on.
        }
    }

private:
    void build(int i, const ControlDesign& c)
    {
        const std::string name = controlObjectName(c);
        const std::string accessibleName = windows1252ToUtf8(c.accessibleName);
        const PixelRect r = controlRect(c);
        switch (c.kind) {
        case ControlKind::Label: {
            const ResolvedFont font = resolveFont(c.font, pageHasFamily);
            zf_label(m_id, i, name.c_str(), r.x, r.y, r.width, r.height, windows1252ToUtf8(c.caption).c_str(),
                     font.family.c_str(), font.pixelSize, font.bold, font.smallCaps, font.stretch,
                     colour(c.foreColor), static_cast<int>(c.alignment), c.borderSingle, c.wordWrap, c.visible,
                     accessibleName.c_str());
            return;
        }
        case ControlKind::CommandButton: {
            const ResolvedFont font = resolveFont(c.font, pageHasFamily);
            zf_button(m_id, i, name.c_str(), r.x, r.y, r.width, r.height, windows1252ToUtf8(c.caption).c_str(),
                      font.family.c_str(), font.pixelSize, font.bold, colour(c.foreColor), c.visible, c.isDefault,
                      c.isCancel);
            return;
        }
        case ControlKind::Image:
            zf_canvas(m_id, i, name.c_str(), r.x, r.y, r.width, r.height, c.visible, accessibleName.c_str());
            if (c.visible)  // else when first shown: nothing at start that can wait
                draw(i);
            return;
        case ControlKind::PictureBox: {
            const std::vector<std::uint8_t> icon = singleImageIcon(c.picture);
            zf_picture(m_id, i, name.c_str(), r.x, r.y, icon.data(), icon.size(), c.visible, accessibleName.c_str());
            return;
        }
        case ControlKind::Line: {
            const PixelRect box = lineBox(c);
            const bool slanted = !lineRect(c);
            zf_line(m_id, i, name.c_str(), box.x, box.y, box.width, box.height, slanted,
                    toWholePixels(c.x1) - box.x, toWholePixels(c.y1) - box.y, toWholePixels(c.x2) - box.x,
                    toWholePixels(c.y2) - box.y, c.foreColor ? colour(*c.foreColor) : 0, c.lineWidth, c.visible);
            return;
        }
        }
        throw std::invalid_argument("no page element for control " + name);
    }

    WebBackend& m_backend;
    int m_id;
    const FormDesign& m_design;
    WindowEvents& m_events;
    std::vector<std::optional<Metafile>> m_pictures;  // per control: the drawings the canvases show, once read
};

WebBackend::WebBackend()
{
    g_backend = this;
}

WebBackend::~WebBackend()
{
    if (g_backend == this)
        g_backend = nullptr;
}

WebBackend* WebBackend::current() noexcept
{
    return g_backend;
}

WebWindow* WebBackend::window(int id) const noexcept
{
    const auto it = m_windows.find(id);
    return it == m_windows.end() ? nullptr : it->second;
}

void WebBackend::forget(int id) noexcept
{
    m_windows.erase(id);
}

std::unique_ptr<NativeWindow> WebBackend::createWindow(const WindowPlan& plan, WindowEvents& events)
{
    const int id = m_nextId++;
    auto window = std::make_unique<WebWindow>(*this, id, plan, events);
    m_windows.emplace(id, window.get());
    return window;
}

void WebBackend::beep()
{
    zf_beep();
}

void WebBackend::reportError(std::string_view title, std::string_view message)
{
    zf_report_error(std::string(title).c_str(), std::string(message).c_str());
}

bool WebBackend::runBlocks() const
{
    return false;
}

int WebBackend::run()
{
    return 0;  // the page's own loop calls the windows from here on
}

void WebBackend::finished(int status)
{
    zf_finished(status);
}

namespace {

std::unique_ptr<Backend> createBackend(const ProjectHeader&, int&, char**)
{
    return std::make_unique<WebBackend>();
}

}  // namespace

const Platform& platform()
{
    static const Platform web{"web", {}, {}, &createBackend};
    return web;
}

}  // namespace rt::web

// The page's events, by window number.
extern "C" {

EMSCRIPTEN_KEEPALIVE void zanfiro_clicked(int window, int control)
{
    if (rt::web::WebBackend* backend = rt::web::WebBackend::current())
        if (rt::web::WebWindow* w = backend->window(window))
            w->clicked(control);
}

EMSCRIPTEN_KEEPALIVE void zanfiro_closed(int window)
{
    if (rt::web::WebBackend* backend = rt::web::WebBackend::current())
        if (rt::web::WebWindow* w = backend->window(window))
            w->closedByUser();
}

EMSCRIPTEN_KEEPALIVE void zanfiro_draw(int window, int control)
{
    if (rt::web::WebBackend* backend = rt::web::WebBackend::current())
        if (rt::web::WebWindow* w = backend->window(window))
            w->draw(control);
}

}  // extern "C"
