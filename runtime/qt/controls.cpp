// SPDX-License-Identifier: MIT
#include "runtime/qt/controls.hpp"

#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/qt/accessibility.hpp"
#include "runtime/qt/fonts.hpp"
#include "runtime/qt/label.hpp"
#include "runtime/qt/metafilepainter.hpp"
#include "runtime/qt/text.hpp"
#include "runtime/resources.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace rt::qt {

namespace {

QRect toQRect(PixelRect r)
{
    return QRect(r.x, r.y, r.width, r.height);
}

QColor toColor(Rgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

Qt::Alignment horizontalAlignment(Alignment alignment)
{
    switch (alignment) {
    case Alignment::Center: return Qt::AlignHCenter;
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

void setSunken(QFrame* frame)
{
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    frame->setLineWidth(kSunkenFramePixels);
}

// A button whose access key clicks at once, as the keyboard's other ways do,
// instead of Qt's animated click that lands a tenth of a second later.
class CommandButton final : public QPushButton, public RoledWidget {
public:
    CommandButton(QWidget* parent, const ControlPlan& plan)
        : QPushButton(fromUtf8(plan.caption.text), parent), RoledWidget(plan.role)
    {
    }

    // The window's default button stays so with the focus elsewhere; Qt
    // keeps that only inside a QDialog.
    void makeWindowDefault()
    {
        m_windowDefault = true;
        setDefault(true);
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Shortcut && isEnabled()) {
            if (focusPolicy() != Qt::NoFocus)
                setFocus(Qt::ShortcutFocusReason);
            click();
            return true;
        }
        return QPushButton::event(e);
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QPushButton::focusOutEvent(e);
        if (m_windowDefault)
            setDefault(true);
    }

private:
    bool m_windowDefault = false;
};

// An image box: a vector picture stretched to fill the box. It is rendered
// from its vectors at the device's resolution, so it stays sharp at any
// scale, and kept until the box's size or pixel ratio changes, so showing
// it again costs a copy rather than a redraw.
class ImageBox final : public QWidget, public RoledWidget {
public:
    ImageBox(QWidget* parent, const ControlPlan& plan)
        : QWidget(parent), RoledWidget(plan.role), m_picture(loadMetafileResource(plan.picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_picture)
            return;
        const qreal ratio = devicePixelRatioF();
        if (m_rendered.isNull() || m_renderedFor != size() || m_rendered.devicePixelRatio() != ratio) {
            QPixmap pixmap((QSizeF(size()) * ratio).toSize());
            pixmap.setDevicePixelRatio(ratio);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            QtShapePainter shapes(painter);
            drawMetafile(shapes, *m_picture, RectF{0, 0, static_cast<double>(width()), static_cast<double>(height())});
            painter.end();
            m_rendered = std::move(pixmap);
            m_renderedFor = size();
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_rendered);
    }

private:
    std::optional<Metafile> m_picture;
    QPixmap m_rendered;
    QSize m_renderedFor;
};

// The plan's image of an .ico resource.
QImage loadIcon(const IconSource& source)
{
    const std::span<const std::uint8_t> ico = resource(source.resource);
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(ico.data()),
                                                     static_cast<qsizetype>(ico.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const int index = static_cast<int>(source.image);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read();
}

// A picture box: an icon at its own size inside a sunken frame.
class PictureBox final : public QFrame, public RoledWidget {
public:
    PictureBox(QWidget* parent, const ControlPlan& plan)
        : QFrame(parent), RoledWidget(plan.role), m_image(loadIcon(plan.icon))
    {
        if (plan.frame == Frame::Sunken)
            setSunken(this);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter painter(this);
        painter.drawImage(contentsRect().topLeft(), m_image);
    }

private:
    QImage m_image;
};

// A straight line: a horizontal or vertical one fills its box; a slanted one
// is drawn between the plan's two points with a flat pen.
class LineControl final : public QWidget, public RoledWidget {
public:
    LineControl(QWidget* parent, const ControlPlan& plan)
        : QWidget(parent), RoledWidget(plan.role), m_color(toColor(plan.foreground)), m_width(plan.lineWidth)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (plan.slanted)
            m_line = QLineF(plan.lineFrom.x, plan.lineFrom.y, plan.lineTo.x, plan.lineTo.y);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (!m_line) {
            painter.fillRect(rect(), m_color);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(*m_line);
    }

private:
    std::optional<QLineF> m_line;  // none: horizontal or vertical
    QColor m_color;
    int m_width;
};

void applyCommon(QWidget* w, const ControlPlan& c)
{
    w->setObjectName(fromUtf8(c.name));
    w->setGeometry(toQRect(c.rect));
    if (!c.accessibleName.empty())
        w->setAccessibleName(fromUtf8(c.accessibleName));
    if (c.widget == Widget::Text || c.widget == Widget::Button)
        w->setFont(toQFont(c.font));
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, toColor(c.foreground));
    pal.setColor(QPalette::ButtonText, toColor(c.foreground));
    w->setPalette(pal);
    w->setFocusPolicy(c.focusable ? Qt::StrongFocus : Qt::NoFocus);
    w->setEnabled(c.enabled);
    w->setVisible(c.visible);
}

QWidget* makeText(const ControlPlan& c, QWidget* parent, std::function<void()>)
{
    auto* label = new TextLabel(parent, c.role, c.font);
    label->setCaption(c.caption);
    label->setAlignment(horizontalAlignment(c.alignment) | Qt::AlignTop);
    label->setWordWrap(c.wordWrap);
    label->setAutoFillBackground(true);  // labels are opaque, as on the original forms
    if (c.frame == Frame::Sunken)
        setSunken(label);
    // QLabel's own indent inside a frame (-1) is the plan's inset: half an
    // 'x' on the sides the text is aligned to. Without an inset, none.
    label->setIndent(c.inset.top ? -1 : 0);
    applyCommon(label, c);
    return label;
}

QWidget* makeButton(const ControlPlan& c, QWidget* parent, std::function<void()> clicked)
{
    auto* button = new CommandButton(parent, c);
    // Enter presses the focused button as well as the window's default one.
    button->setAutoDefault(true);
    applyCommon(button, c);
    if (c.clickable)
        QObject::connect(button, &QAbstractButton::clicked, button, [clicked = std::move(clicked)] { clicked(); });
    return button;
}

QWidget* makeDrawing(const ControlPlan& c, QWidget* parent, std::function<void()>)
{
    auto* image = new ImageBox(parent, c);
    applyCommon(image, c);
    return image;
}

QWidget* makeIcon(const ControlPlan& c, QWidget* parent, std::function<void()>)
{
    auto* picture = new PictureBox(parent, c);
    applyCommon(picture, c);
    return picture;
}

QWidget* makeLine(const ControlPlan& c, QWidget* parent, std::function<void()>)
{
    auto* line = new LineControl(parent, c);
    applyCommon(line, c);
    return line;
}

QString textCaption(const QWidget* w) { return static_cast<const QLabel*>(w)->text(); }
void setTextCaption(QWidget* w, const Caption& caption) { static_cast<TextLabel*>(w)->setCaption(caption); }
// The button parses the marks itself: it underlines the key and answers Alt with it.
QString buttonCaption(const QWidget* w) { return static_cast<const QAbstractButton*>(w)->text(); }
void setButtonCaption(QWidget* w, const Caption& caption) { static_cast<QAbstractButton*>(w)->setText(fromUtf8(caption.text)); }

constexpr std::array kQtWidgets{
    QtWidgetKind{Widget::Text, &makeText, &textCaption, &setTextCaption},
    QtWidgetKind{Widget::Button, &makeButton, &buttonCaption, &setButtonCaption},
    QtWidgetKind{Widget::Drawing, &makeDrawing, nullptr, nullptr},
    QtWidgetKind{Widget::Icon, &makeIcon, nullptr, nullptr},
    QtWidgetKind{Widget::Line, &makeLine, nullptr, nullptr},
};

}  // namespace

void makeDefaultButton(QWidget* widget)
{
    if (auto* button = dynamic_cast<CommandButton*>(widget))
        button->makeWindowDefault();
}

void preloadCaptionFonts(const WindowPlan& plan)
{
    // The backing store's format and pixel ratio, so that the glyphs land in
    // the caches its paint reads; at scale 2 they are drawn twice as large.
    QImage scratch(1, 1, QImage::Format_RGB32);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        scratch.setDevicePixelRatio(screen->devicePixelRatio());
    QPainter painter(&scratch);
    for (const ControlPlan& c : plan.controls) {
        if (!c.visible || c.caption.shown.empty())
            continue;
        if (c.caption.runs.empty()) {
            painter.setFont(toQFont(c.font));
            painter.drawText(0, 0, fromUtf8(c.caption.shown));
            continue;
        }
        for (const SmallCapsRun& run : c.caption.runs) {
            painter.setFont(run.small ? smallCapsFont(c.font) : toQFont(c.font));
            painter.drawText(0, 0, fromUtf8(run.text));
        }
    }
}

const QtWidgetKind& qtWidget(Widget widget)
{
    for (const QtWidgetKind& k : kQtWidgets)
        if (k.widget == widget)
            return k;
    throw std::invalid_argument("no Qt widget for widget " + std::to_string(static_cast<int>(widget)));
}

}  // namespace rt::qt
