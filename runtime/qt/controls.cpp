// SPDX-License-Identifier: MIT
#include "runtime/qt/controls.hpp"

#include "runtime/controlkinds.hpp"
#include "runtime/geometry.hpp"
#include "runtime/icondir.hpp"
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/qt/accessibility.hpp"
#include "runtime/qt/fonts.hpp"
#include "runtime/qt/metafilepainter.hpp"
#include "runtime/qt/text.hpp"
#include "runtime/resources.hpp"

#include <QEvent>
#include <QBuffer>
#include <QByteArray>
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

QRect pixelRect(const ControlDesign& c)
{
    const PixelRect r = controlRect(c);
    return QRect(r.x, r.y, r.width, r.height);
}

QColor toColor(Rgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

// A button whose access key clicks at once, as the keyboard's other ways do,
// instead of Qt's animated click that lands a tenth of a second later.
class CommandButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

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
};

// An image box: a vector picture stretched to fill the box. It is rendered
// from its vectors at the device's resolution, so it stays sharp at any
// scale, and kept until the box's size or pixel ratio changes, so showing
// it again costs a copy rather than a redraw.
class ImageBox final : public QWidget, public RoledWidget {
public:
    ImageBox(QWidget* parent, std::optional<Metafile> picture)
        : QWidget(parent), m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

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

// A picture box that sizes itself to its icon, inside a sunken border.
class PictureBox final : public QFrame, public RoledWidget {
public:
    PictureBox(QWidget* parent, QImage image)
        : QFrame(parent), m_image(std::move(image))
    {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        setLineWidth(2);
    }

    QSize sizeHint() const override
    {
        const int border = 2 * frameWidth();
        return m_image.isNull() ? QSize(border, border) : m_image.size() + QSize(border, border);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Graphic; }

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

// A straight line. Horizontal and vertical lines fill exactly the pixels the
// core's rule gives them; a slanted line is drawn between its two points,
// given relative to the widget's own corner.
class LineControl final : public QWidget, public RoledWidget {
public:
    LineControl(QWidget* parent, QLineF line, QColor color, int width)
        : QWidget(parent), m_line(line), m_color(color), m_width(width)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_line.isNull()) {
            painter.fillRect(rect(), m_color);
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, m_width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(m_line);
    }

private:
    QLineF m_line;  // null for a horizontal or vertical line, which fills the widget
    QColor m_color;
    int m_width;
};

// The icon's 32 x 32 image with the most colours, as a picture box shows it.
QImage loadIcon(std::string_view name)
{
    const std::span<const std::uint8_t> ico = resource(name);
    const std::optional<IconEntry> entry = richestIconImage(ico, 32);
    if (!entry)
        return {};
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(ico.data()),
                                                     static_cast<qsizetype>(ico.size()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    const int index = static_cast<int>(entry->index);
    if (index > 0 && !reader.jumpToImage(index))
        return {};
    return reader.read();
}

void applyCommon(QWidget* w, const ControlDesign& c)
{
    w->setObjectName(fromUtf8(controlObjectName(c)));
    if (!c.accessibleName.empty())
        w->setAccessibleName(fromDesign(c.accessibleName));
    w->setFont(resolveFont(c.font));
    if (c.foreColor) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, toColor(*c.foreColor));
        pal.setColor(QPalette::ButtonText, toColor(*c.foreColor));
        w->setPalette(pal);
    }
    const bool takesFocus = kindInfo(c.kind).focusable && c.tabIndex >= 0;
    w->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    w->setVisible(c.visible);
}

QWidget* makeLabel(const ControlDesign& c, QWidget* parent, std::function<void()>)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(fromDesign(c.caption));
    const Qt::Alignment horizontal = c.alignment == Alignment::Center ? Qt::AlignHCenter
                                     : c.alignment == Alignment::Right ? Qt::AlignRight
                                                                        : Qt::AlignLeft;
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setWordWrap(c.wordWrap);
    label->setAutoFillBackground(true);  // labels are opaque, as on the original forms
    if (c.borderSingle) {
        label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        label->setLineWidth(2);
    }
    label->setGeometry(pixelRect(c));
    applyCommon(label, c);
    return label;
}

QWidget* makeButton(const ControlDesign& c, QWidget* parent, std::function<void()> clicked)
{
    auto* button = new CommandButton(fromDesign(c.caption), parent);
    // Enter presses the focused button as well as the form's default one.
    button->setAutoDefault(true);
    button->setDefault(c.isDefault);
    button->setGeometry(pixelRect(c));
    applyCommon(button, c);
    QObject::connect(button, &QAbstractButton::clicked, button, [clicked = std::move(clicked)] { clicked(); });
    return button;
}

QWidget* makeImage(const ControlDesign& c, QWidget* parent, std::function<void()>)
{
    auto* image = new ImageBox(parent, loadMetafileResource(c.picture));
    image->setGeometry(pixelRect(c));
    applyCommon(image, c);
    return image;
}

QWidget* makePicture(const ControlDesign& c, QWidget* parent, std::function<void()>)
{
    auto* picture = new PictureBox(parent, loadIcon(c.picture));
    const QRect r = pixelRect(c);
    picture->setGeometry(QRect(r.topLeft(), picture->sizeHint()));
    applyCommon(picture, c);
    return picture;
}

QWidget* makeLine(const ControlDesign& c, QWidget* parent, std::function<void()>)
{
    const QColor color = c.foreColor ? toColor(*c.foreColor) : QColor(Qt::black);
    // Inside-solid only moves a frame wider than one pixel inwards; a line
    // draws the same either way, so c.insideSolid needs nothing here.
    const PixelRect box = lineBox(c);
    QLineF slanted;  // null for a horizontal or vertical line, which fills its box
    if (!lineRect(c)) {
        const QPointF origin(box.x, box.y);
        slanted = QLineF(QPointF(toWholePixels(c.x1), toWholePixels(c.y1)) - origin,
                         QPointF(toWholePixels(c.x2), toWholePixels(c.y2)) - origin);
    }
    auto* line = new LineControl(parent, slanted, color, c.lineWidth);
    line->setGeometry(box.x, box.y, box.width, box.height);
    applyCommon(line, c);
    return line;
}

QString labelCaption(const QWidget* w) { return static_cast<const QLabel*>(w)->text(); }
void setLabelCaption(QWidget* w, const QString& text) { static_cast<QLabel*>(w)->setText(text); }
QString buttonCaption(const QWidget* w) { return static_cast<const QAbstractButton*>(w)->text(); }
void setButtonCaption(QWidget* w, const QString& text) { static_cast<QAbstractButton*>(w)->setText(text); }

constexpr std::array kQtKinds{
    QtControlKind{ControlKind::Image, &makeImage, nullptr, nullptr},
    QtControlKind{ControlKind::PictureBox, &makePicture, nullptr, nullptr},
    QtControlKind{ControlKind::Line, &makeLine, nullptr, nullptr},
    QtControlKind{ControlKind::Label, &makeLabel, &labelCaption, &setLabelCaption},
    QtControlKind{ControlKind::CommandButton, &makeButton, &buttonCaption, &setButtonCaption},
};

}  // namespace

void preloadCaptionFonts(const FormDesign& design)
{
    // The backing store's format and pixel ratio, so that the glyphs land in
    // the caches its paint reads; at scale 2 they are drawn twice as large.
    QImage scratch(1, 1, QImage::Format_RGB32);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        scratch.setDevicePixelRatio(screen->devicePixelRatio());
    QPainter painter(&scratch);
    for (const ControlDesign& c : design.controls) {
        if (c.visible && !c.caption.empty()) {
            painter.setFont(resolveFont(c.font));
            painter.drawText(0, 0, fromDesign(c.caption));
        }
    }
}

const QtControlKind& qtKind(ControlKind kind)
{
    for (const QtControlKind& k : kQtKinds)
        if (k.kind == kind)
            return k;
    throw std::invalid_argument("no widget for control kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace rt::qt
