// SPDX-License-Identifier: MIT
#include "runtime/web/backend.hpp"

#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/resources.hpp"
#include "runtime/web/page.hpp"
#include "runtime/web/pagefonts.hpp"
#include "runtime/web/platform.hpp"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt::web {

namespace {

WebBackend* g_backend = nullptr;  // where the page's events go: the page knows windows only by number

int colour(Rgb c)
{
    return (c.r << 16) | (c.g << 8) | c.b;
}

// One image of an icon as a one-image ICO file the browser decodes itself;
// empty when the directory entry or its bytes lie outside the file.
std::vector<std::uint8_t> singleImageIcon(const IconSource& icon)
{
    const std::span<const std::uint8_t> ico = resource(icon.resource);
    constexpr std::size_t kHeader = 6, kEntry = 16;
    const auto word = [&ico](std::size_t at) {
        return static_cast<std::uint32_t>(ico[at] | ico[at + 1] << 8 | ico[at + 2] << 16 | ico[at + 3] << 24);
    };
    const std::size_t entry = kHeader + icon.image * kEntry;
    if (ico.size() < kHeader || icon.image >= static_cast<std::size_t>(ico[4] | ico[5] << 8) ||
        entry + kEntry > ico.size())
        return {};
    const std::size_t size = word(entry + 8), offset = word(entry + 12);
    if (offset > ico.size() || size > ico.size() - offset)
        return {};
    std::vector<std::uint8_t> out(ico.begin(), ico.begin() + kHeader);
    out[4] = 1;  // one image
    out[5] = 0;
    out.insert(out.end(), ico.begin() + static_cast<std::ptrdiff_t>(entry),
               ico.begin() + static_cast<std::ptrdiff_t>(entry + kEntry));
    const std::uint32_t at = kHeader + kEntry;
    for (int i = 0; i < 4; ++i)
        out[kHeader + 12 + i] = static_cast<std::uint8_t>(at >> (8 * i));
    out.insert(out.end(), ico.begin() + static_cast<std::ptrdiff_t>(offset),
               ico.begin() + static_cast<std::ptrdiff_t>(offset + size));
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
        : m_backend(backend), m_id(id), m_plan(plan), m_events(events), m_pictures(plan.controls.size())
    {
        zf_window_create(m_id, planJson(m_plan).c_str());
        for (std::size_t i = 0; i < m_plan.controls.size(); ++i) {
            const ControlPlan& c = m_plan.controls[i];
            if (c.widget == Widget::Icon) {
                const std::vector<std::uint8_t> ico = singleImageIcon(c.icon);
                zf_icon(m_id, static_cast<int>(i), ico.data(), ico.size());
            } else if (c.widget == Widget::Drawing && c.visible) {
                draw(static_cast<int>(i));  // a hidden one when first shown: nothing at start that can wait
            }
        }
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
        char* text = zf_caption(m_id, static_cast<int>(control));
        out = text ? text : "";
        std::free(text);
        return 0;
    }

    HRESULT setCaption(std::size_t control, const Caption& caption) override
    {
        zf_set_caption(m_id, static_cast<int>(control), captionJson(caption).c_str());
        return 0;
    }

    HRESULT setVisible(std::size_t control, bool visible) override
    {
        zf_set_visible(m_id, static_cast<int>(control), visible);
        return 0;
    }

    void announce(std::string_view text) override { zf_announce(std::string(text).c_str()); }

    // The page's events, which never throw back into it. The page knows only
    // this window's controls, but its numbers are checked all the same.
    void clicked(int control) noexcept
    {
        if (control >= 0 && static_cast<std::size_t>(control) < m_plan.controls.size())
            m_events.clicked(static_cast<std::size_t>(control));
    }

    // May unload the form: nothing of this window is used after the call.
    bool dialogKey(DialogKey key) noexcept { return m_events.dialogKey(key); }

    void closedByUser() noexcept { m_events.closedByUser(); }

    // Draws a picture again, at the page's current zoom.
    void draw(int control) noexcept
    {
        if (control < 0 || static_cast<std::size_t>(control) >= m_plan.controls.size())
            return;
        const ControlPlan& c = m_plan.controls[static_cast<std::size_t>(control)];
        if (c.widget != Widget::Drawing)
            return;
        try {
            std::optional<Metafile>& picture = m_pictures[static_cast<std::size_t>(control)];
            // Read at the first drawing, not at the start: the picture may never be shown.
            if (!picture)
                picture = loadMetafileResource(c.picture);
            if (!picture)
                return;
            const double scale = zf_canvas_begin(m_id, control);
            CanvasPainter painter(m_id, control);
            drawMetafile(painter, *picture, RectF{0, 0, c.rect.width * scale, c.rect.height * scale});
        } catch (...) {
            // A picture that cannot be drawn stays blank; the game goes on.
        }
    }

private:
    WebBackend& m_backend;
    int m_id;
    WindowPlan m_plan;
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

bool WebBackend::hasFontFamily(std::string_view family) const
{
    // Only the families the page ships count, so that the page wraps its
    // texts as the Linux build does whatever the visitor's system has.
    return isPageFamily(family);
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

// Enter (0) or Esc (1) reached a window with no focused button taking it:
// answers 1 when the core pressed the window's default or cancel control.
EMSCRIPTEN_KEEPALIVE int zanfiro_dialog_key(int window, int key)
{
    if (key != 0 && key != 1)
        return 0;
    if (rt::web::WebBackend* backend = rt::web::WebBackend::current())
        if (rt::web::WebWindow* w = backend->window(window))
            return w->dialogKey(key == 0 ? rt::DialogKey::Enter : rt::DialogKey::Escape) ? 1 : 0;
    return 0;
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
