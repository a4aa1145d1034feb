#include "runtime/controls.hpp"

#include "runtime/fonts.hpp"
#include "runtime/metafile.hpp"
#include "runtime/metafilepainter.hpp"
#include "runtime/text.hpp"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>

namespace rt {

namespace {

QRect pixelRect(const ControlDesign& c)
{
    return QRect(qRound(toPixels(c.left)), qRound(toPixels(c.top)), qRound(toPixels(c.width)),
                 qRound(toPixels(c.height)));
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
class ImageBox final : public QWidget {
public:
    ImageBox(QWidget* parent, std::optional<Metafile> picture)
        : QWidget(parent), m_picture(std::move(picture))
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
            paintMetafile(painter, *m_picture, QRectF(rect()));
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
class PictureBox final : public QFrame {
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

// A straight line between two points given in twips, relative to the
// widget's own corner, which the factory places at the line's bounding box.
class LineControl final : public QWidget {
public:
    LineControl(QWidget* parent, QLineF line, QColor color, int width)
        : QWidget(parent), m_line(line), m_color(color), m_width(width)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QPen pen(m_color, m_width, Qt::SolidLine, Qt::FlatCap);
        painter.setPen(pen);
        // A one-pixel line sits on pixel centres so that it covers exactly one row.
        const QPointF offset = m_width % 2 ? QPointF(0.5, 0.5) : QPointF(0, 0);
        painter.drawLine(m_line.translated(offset));
    }

private:
    QLineF m_line;
    QColor m_color;
    int m_width;
};

std::optional<Metafile> loadMetafile(std::string_view path)
{
    QFile file(fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        return readMetafile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())));
    } catch (const MetafileError& e) {
        qWarning("%s: %s", file.fileName().toLocal8Bit().constData(), e.what());
        return std::nullopt;
    }
}

// The 32 x 32 image with the most colours, as a picture box shows an icon.
QImage loadIcon(std::string_view path)
{
    QImageReader reader(fromStdString(path));
    QImage best;
    int bestDepth = -1;
    for (int i = 0; i < std::max(reader.imageCount(), 1); ++i) {
        if (!reader.jumpToImage(i) && i > 0)
            break;
        QImage img = reader.read();
        if (img.isNull())
            continue;
        if (img.size() == QSize(32, 32) && img.depth() > bestDepth) {
            bestDepth = img.depth();
            best = img;
        }
    }
    return best;
}

void applyCommon(QWidget* w, const ControlDesign& c)
{
    w->setObjectName(controlObjectName(c));
    w->setFont(resolveFont(c.font));
    if (c.foreColor) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, toColor(*c.foreColor));
        pal.setColor(QPalette::ButtonText, toColor(*c.foreColor));
        w->setPalette(pal);
    }
    w->setFocusPolicy(c.tabIndex >= 0 ? Qt::StrongFocus : Qt::NoFocus);
    w->setVisible(c.visible);
}

QWidget* makeLabel(const ControlDesign& c, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(fromWindows1252(c.caption));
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
    label->setFocusPolicy(Qt::NoFocus);  // labels never take the focus
    return label;
}

QWidget* makeButton(const ControlDesign& c, QWidget* parent)
{
    auto* button = new CommandButton(fromWindows1252(c.caption), parent);
    // Enter presses the focused button as well as the form's default one.
    button->setAutoDefault(true);
    button->setDefault(c.isDefault);
    button->setGeometry(pixelRect(c));
    applyCommon(button, c);
    return button;
}

QWidget* makeImage(const ControlDesign& c, QWidget* parent)
{
    auto* image = new ImageBox(parent, loadMetafile(c.picture));
    image->setGeometry(pixelRect(c));
    applyCommon(image, c);
    return image;
}

QWidget* makePicture(const ControlDesign& c, QWidget* parent)
{
    auto* picture = new PictureBox(parent, loadIcon(c.picture));
    const QRect r = pixelRect(c);
    picture->setGeometry(QRect(r.topLeft(), picture->sizeHint()));
    applyCommon(picture, c);
    return picture;
}

QWidget* makeLine(const ControlDesign& c, QWidget* parent)
{
    const QPointF a(toPixels(c.x1), toPixels(c.y1));
    const QPointF b(toPixels(c.x2), toPixels(c.y2));
    // The widget covers the line's bounding box grown by its width.
    const QRectF box = QRectF(a, b).normalized().adjusted(-c.lineWidth, -c.lineWidth, c.lineWidth, c.lineWidth);
    const QRect area = box.toAlignedRect();
    const QColor color = c.foreColor ? toColor(*c.foreColor) : QColor(Qt::black);
    const QPointF origin = area.topLeft();
    // Inside-solid only moves a frame wider than one pixel inwards; a line
    // draws the same either way, so c.insideSolid needs nothing here.
    auto* line = new LineControl(parent, QLineF(a - origin, b - origin), color, c.lineWidth);
    line->setGeometry(area);
    applyCommon(line, c);
    return line;
}

struct Factory {
    ControlKind kind;
    int layer;
    QWidget* (*create)(const ControlDesign&, QWidget*);
};

constexpr std::array kFactories{
    Factory{ControlKind::Image, 0, &makeImage},
    Factory{ControlKind::PictureBox, 0, &makePicture},
    Factory{ControlKind::Line, 1, &makeLine},
    Factory{ControlKind::Label, 2, &makeLabel},
    Factory{ControlKind::CommandButton, 3, &makeButton},
};

const Factory& factoryFor(ControlKind kind)
{
    for (const Factory& f : kFactories)
        if (f.kind == kind)
            return f;
    throw std::invalid_argument("unknown control kind " + std::to_string(static_cast<int>(kind)));
}

}  // namespace

QString controlObjectName(const ControlDesign& control)
{
    QString name = fromStdString(control.name);
    if (control.index >= 0)
        name += QLatin1Char('(') + QString::number(control.index) + QLatin1Char(')');
    return name;
}

QWidget* createControl(const ControlDesign& control, QWidget* parent)
{
    return factoryFor(control.kind).create(control, parent);
}

int controlLayer(ControlKind kind)
{
    return factoryFor(kind).layer;
}

bool readCaption(const QWidget* widget, QString& out)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        out = label->text();
        return true;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        out = button->text();
        return true;
    }
    return false;
}

bool writeCaption(QWidget* widget, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
        return true;
    }
    return false;
}

}  // namespace rt
