// SPDX-License-Identifier: MIT
// Every window's design as built: window sizes, each control's pixels,
// fonts, colours and texts. Whether each form's declarations and event
// procedures match its design is the core's check at load, tested there.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/controlkinds.hpp"
#include "runtime/fonts.hpp"
#include "runtime/plan.hpp"
#include "runtime/qt/controls.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QFontDatabase>
#include <QFontInfo>
#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

#include <memory>
#include <stdexcept>

using namespace zanfiro;

namespace {

std::unique_ptr<rt::Form> makeForm(const QString& name)
{
    if (name == "Form1")
        return std::make_unique<Form1>();
    if (name == "frmAbout")
        return std::make_unique<frmAbout>();
    return std::make_unique<Form2>();
}

// What the core planned for a control of a loaded form.
const rt::ControlPlan& controlPlan(testing::QtTestRuntime& runtime, const QString& form, const QString& control)
{
    const rt::WindowPlan& plan = runtime.backend().window(form.toStdString())->plan();
    for (const rt::ControlPlan& c : plan.controls)
        if (QString::fromStdString(c.name) == control)
            return c;
    throw std::invalid_argument("no control " + control.toStdString());
}

// How many rows of pixels the text inks, drawn black on white.
int inkHeight(const QFont& font, const QString& text)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(20, 250, text);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Where a widget's text is inked, in pixels of its box: {top, bottom, left,
// right}, bottom and right exclusive. Ink is what stands out from the
// commonest colour inside the inset by more than half the strongest contrast
// there, the rule the other platforms' tests read their screenshots by.
QList<int> inkBox(QWidget* widget, int inset)
{
    const QImage image = widget->grab().toImage();
    QHash<int, int> counts;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            ++counts[qGray(image.pixel(x, y))];
    int background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(background))
            background = it.key();
    int contrast = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        contrast = qMax(contrast, qAbs(it.key() - background));
    int top = image.height(), bottom = 0, left = image.width(), right = 0;
    for (int y = inset; y < image.height() - inset; ++y)
        for (int x = inset; x < image.width() - inset; ++x)
            if (2 * qAbs(qGray(image.pixel(x, y)) - background) > contrast) {
                top = qMin(top, y);
                bottom = qMax(bottom, y + 1);
                left = qMin(left, x);
                right = qMax(right, x + 1);
            }
    return {top, bottom, left, right};
}

}  // namespace

class DesignsTest : public QObject {
    Q_OBJECT
private slots:
    void windowHasDesignedClientAreaAndCaption_data();
    void windowHasDesignedClientAreaAndCaption();
    void controlHasDesignedPixels_data();
    void controlHasDesignedPixels();
    void controlHasDesignedFont_data();
    void controlHasDesignedFont();
    void smallCapitalsDrawAsQtDrawsThem();
    void smallCapitalsAreAsSmallAsWhereTheBackendDrawsThem();
    void textsInkWhereThePageAndWineHoldThem_data();
    void textsInkWhereThePageAndWineHoldThem();
    void longTextsDecodeToTheQuotedTexts();
    void labelAlignsAndWrapsAsDesigned_data();
    void labelAlignsAndWrapsAsDesigned();
    void controlsStackAsTheCoreOrdersThem_data();
    void controlsStackAsTheCoreOrdersThem();
    void unknownWidgetIsAClearError();
    void separatorIsEtched();
};

void DesignsTest::windowHasDesignedClientAreaAndCaption_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("offTaskbar");  // a tool window, which window managers keep off
    QTest::newRow("Form1") << "Form1" << QSize(470, 351) << "Zanfiro by Dunvaro (r)" << false;
    QTest::newRow("frmAbout") << "frmAbout" << QSize(382, 251)
                              << "Informazioni su Zanfiro" + QString(11, ' ') + "(c)" << true;
    QTest::newRow("Form2") << "Form2" << QSize(205, 86) << "System Info" << false;
}

void DesignsTest::windowHasDesignedClientAreaAndCaption()
{
    QFETCH(QString, form);
    QFETCH(QSize, size);
    QFETCH(QString, caption);
    QFETCH(bool, offTaskbar);
    testing::QtTestRuntime runtime;
    auto f = makeForm(form);
    f->load();
    QWidget* w = testing::formWidget(form.toLatin1());
    QVERIFY(w);
    QCOMPARE(w->size(), size);
    QCOMPARE(w->minimumSize(), size);  // fixed border: cannot be resized
    QCOMPARE(w->maximumSize(), size);
    QCOMPARE(w->windowTitle(), caption);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // Qt::Tool shares its bits with Qt::Window: only the type tells them apart.
    QCOMPARE(w->windowType() == Qt::Tool, offTaskbar);
    QCOMPARE(w->objectName(), form);
}

void DesignsTest::controlHasDesignedPixels_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("text");

    const auto row = [](const char* form, const char* control, QRect r, bool visible, const QString& text) {
        QTest::addRow("%s.%s", form, control) << form << control << r << visible << text;
    };
    row("Form1", "Command3", {360, 296, 97, 41}, true, "Come si gioca?");
    row("Form1", "Command2", {16, 120, 89, 65}, true, "Chiudi");
    row("Form1", "Command1", {16, 32, 89, 65}, true, "Gira");
    row("Form1", "Label5", {16, 280, 169, 57}, false, "Hai Vinto!");
    row("Form1", "Image1", {160, 112, 297, 225}, false, {});
    row("Form1", "Label2", {240, 40, 89, 57}, true, "");
    row("Form1", "Label4", {16, 200, 129, 65}, true, "Zanfiro");
    row("Form1", "Label3", {352, 40, 89, 57}, true, "");
    row("Form1", "Label1", {128, 40, 89, 57}, true, "");
    // The picture box sizes itself to its 32 x 32 icon plus its border.
    row("frmAbout", "picIcon", {16, 16, 36, 36}, true, {});
    row("frmAbout", "cmdOK", {283, 176, 84, 31}, true, "OK");
    row("frmAbout", "cmdSysInfo", {284, 216, 83, 31}, true, "&System Info...");
    row("frmAbout", "Label2", {80, 16, 201, 33}, true, "Istruzioni:");
    row("frmAbout", "Label1", {80, 56, 273, 105}, true, {});
    row("frmAbout", "lblDisclaimer", {17, 175, 258, 71}, true, {});
    row("Form2", "Prego", {80, 48, 105, 33}, true, "Prego");
    row("Form2", "Label1", {8, 16, 185, 65}, true,
        "Il sistema non sta subendo gravi menomazioni. La ringraziamo per la felice scelta.");
}

void DesignsTest::controlHasDesignedPixels()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    QFETCH(bool, visible);
    QFETCH(QString, text);
    testing::QtTestRuntime runtime;
    auto f = makeForm(form);
    f->load();
    QWidget* w = testing::formWidget(form.toLatin1())->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->geometry(), rect);
    QCOMPARE(!w->isHidden(), visible);
    if (!text.isNull()) {
        const auto* label = qobject_cast<QLabel*>(w);
        const auto* button = qobject_cast<QAbstractButton*>(w);
        QVERIFY(label || button);
        QCOMPARE(label ? label->text() : button->text(), text);
    }
}

void DesignsTest::controlHasDesignedFont_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("color");     // invalid: the system's
    QTest::addColumn<QString>("family");   // as resolved on a machine set up by scripts/setup.sh
    const int dialog = rt::kDialogFontPixels;
    QTest::newRow("Form1.Label5") << "Form1" << "Label5" << 35 << true << QColor() << "Comic Neue";
    QTest::newRow("Form1.Label1") << "Form1" << "Label1" << 32 << true << QColor() << "Comic Neue";
    QTest::newRow("Form1.Label4") << "Form1" << "Label4" << 27 << true << QColor(128, 0, 128) << "DejaVu Serif";
    QTest::newRow("Form1.Command1") << "Form1" << "Command1" << dialog << false << QColor() << "Liberation Sans";
    QTest::newRow("frmAbout.Label2") << "frmAbout" << "Label2" << 18 << false << QColor() << "Liberation Sans";
    QTest::newRow("frmAbout.Label1") << "frmAbout" << "Label1" << 16 << true << QColor() << "Liberation Sans";
    QTest::newRow("frmAbout.lblDisclaimer") << "frmAbout" << "lblDisclaimer" << dialog << false
                                            << QColor(0, 0, 0) << "Liberation Sans";
    QTest::newRow("Form2.Label1") << "Form2" << "Label1" << dialog << false << QColor() << "Liberation Sans";
}

void DesignsTest::controlHasDesignedFont()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, color);
    QFETCH(QString, family);
    testing::QtTestRuntime runtime;
    auto f = makeForm(form);
    f->load();
    QWidget* w = testing::formWidget(form.toLatin1())->findChild<QWidget*>(control);
    QVERIFY(w);
    const rt::ControlPlan& plan = controlPlan(runtime, form, control);
    QCOMPARE(plan.font.pixelSize, pixelSize);
    QCOMPARE(plan.font.bold, bold);
    QCOMPARE(w->font().pixelSize(), pixelSize);
    if (color.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), color);
    // The widget draws with the family the plan gives, as the font
    // database matched it, not merely one that is installed.
    const QString planned = plan.font.family.empty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()
                                                     : QString::fromStdString(plan.font.family);
    QCOMPARE(QFontInfo(w->font()).family(), planned);
    QCOMPARE(QFontInfo(w->font()).bold(), bold);
    // And the plan picks the stand-in this machine should draw with.
    if (!QFontDatabase::families().contains(family))
        QSKIP(qPrintable(family + " is not installed here (scripts/setup.sh installs it)"));
    QCOMPARE(planned, family);
    // Copperplate has no lowercase: its stand-in draws small capitals, from
    // the plan's runs rather than Qt's own.
    QCOMPARE(!plan.caption.runs.empty(), control == "Label4");
    QCOMPARE(w->font().capitalization(), QFont::MixedCase);
}

// The small capitals drawn from the plan's runs look exactly as Qt's own
// small capitals of the same font, with which the label was drawn before.
void DesignsTest::smallCapitalsDrawAsQtDrawsThem()
{
    testing::QtTestRuntime runtime;
    Form1 main;
    main.load();
    auto* label = testing::formWidget("Form1")->findChild<QLabel*>("Label4");
    QVERIFY(label);
    QVERIFY(!controlPlan(runtime, "Form1", "Label4").caption.runs.empty());
    QLabel qtOwn(label->text());
    qtOwn.setFixedSize(label->size());
    qtOwn.setAlignment(label->alignment());
    qtOwn.setAutoFillBackground(true);
    qtOwn.setPalette(label->palette());
    QFont font = label->font();
    font.setCapitalization(QFont::SmallCaps);
    qtOwn.setFont(font);
    const QImage drawn = label->grab().toImage();
    QVERIFY(drawn.pixel(10, 10) != drawn.pixel(0, 0));  // the capital Z has ink
    QCOMPARE(drawn, qtOwn.grab().toImage());
}

void DesignsTest::smallCapitalsAreAsSmallAsWhereTheBackendDrawsThem()
{
    // Every backend draws the title's small capitals from the plan's runs at
    // kSmallCapsScale, which stands for Qt's own: at a size where rounding
    // hides nothing, they must come out the same height. H and h: flat tops,
    // no overshoot.
    QFont font("DejaVu Serif");
    font.setPixelSize(150);
    font.setBold(true);
    font.setCapitalization(QFont::SmallCaps);
    const int capital = inkHeight(font, "H");
    const int small = inkHeight(font, "h");
    QVERIFY2(capital > 80, qPrintable(QString("H inks %1 rows").arg(capital)));
    const double scale = double(small) / capital;
    QVERIFY2(qAbs(scale - rt::kSmallCapsScale) < 0.02,
             qPrintable(QString("small capitals at %1 of the capitals' height, not %2").arg(scale).arg(rt::kSmallCapsScale)));
}

// The page's and Wine's end-to-end tests hold their texts within 1 px of
// these, measured from this build under Xvfb: a framed text sits half an 'x'
// below its frame. Here they must hold exactly where Linux draws them.
void DesignsTest::textsInkWhereThePageAndWineHoldThem_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");  // written by the program first; empty: the design's
    QTest::addColumn<int>("inset");     // the frame, left out of the reading
    QTest::addColumn<QList<int>>("ink");
    QTest::newRow("a digit") << "Form1" << "Label1" << "7" << 2 << QList<int>{18, 39, 38, 51};
    QTest::newRow("the digit 1") << "Form1" << "Label3" << "1" << 2 << QList<int>{18, 39, 40, 49};
    QTest::newRow("the name") << "Form1" << "Label4" << "" << 0 << QList<int>{4, 25, 1, 118};
    QTest::newRow("the win") << "Form1" << "Label5" << "" << 0 << QList<int>{9, 32, 3, 145};
    QTest::newRow("rules, wrapped") << "frmAbout" << "Label1" << "" << 0 << QList<int>{2, 90, 0, 262};
    QTest::newRow("disclaimer, wrapped") << "frmAbout" << "lblDisclaimer" << "" << 0 << QList<int>{2, 64, 0, 254};
}

void DesignsTest::textsInkWhereThePageAndWineHoldThem()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, text);
    QFETCH(int, inset);
    QFETCH(QList<int>, ink);
    testing::QtTestRuntime runtime;
    std::unique_ptr<rt::Form> f = makeForm(form);
    f->load();
    QWidget* w = testing::formWidget(form.toLatin1())->findChild<QWidget*>(control);
    QVERIFY(w);
    if (!text.isEmpty())
        static_cast<QLabel*>(w)->setText(text);
    QCOMPARE(inkBox(w, inset), ink);
}

void DesignsTest::longTextsDecodeToTheQuotedTexts()
{
    testing::QtTestRuntime runtime;
    frmAbout about;
    about.load();
    const auto text = [&](const char* name) {
        return testing::formWidget("frmAbout")->findChild<QLabel*>(name)->text();
    };
    QCOMPARE(text("Label1"),
             QString::fromUtf8("Si preme il tasto \"Gira e se viene fuori un sette ( \" 7 \" ) si ha vinto una sbrega "
                               "di soldi che potete ritirare all'osteria Gualdrano prezzi modici ambiente familiare."));
    QCOMPARE(text("lblDisclaimer"),
             QString::fromUtf8("Avviso: non adatto ai minori di anni due ( \" 2 \" ) data la presenza di parti di "
                               "piccole dimensioni che potrebbero essere ingerite da chi non è nel pieno possesso "
                               "delle proprie facoltà mentali, uscendo così dall'utilizzo primario per cui sono "
                               "state destinate."));
    QVERIFY(testing::formWidget("frmAbout")->findChild<QLabel*>("Label1")->wordWrap());
}

void DesignsTest::labelAlignsAndWrapsAsDesigned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("alignment");  // horizontal; every label's text starts at its top
    QTest::addColumn<bool>("wraps");
    const int centre = Qt::AlignHCenter | Qt::AlignTop, left = Qt::AlignLeft | Qt::AlignTop;
    for (const char* box : {"Label1", "Label2", "Label3"})
        QTest::addRow("Form1.%s", box) << "Form1" << box << centre << false;
    QTest::newRow("Form1.Label5") << "Form1" << "Label5" << left << false;
    QTest::newRow("Form1.Label4") << "Form1" << "Label4" << left << false;
    QTest::newRow("frmAbout.Label1") << "frmAbout" << "Label1" << left << true;
    QTest::newRow("frmAbout.lblDisclaimer") << "frmAbout" << "lblDisclaimer" << left << true;
    QTest::newRow("Form2.Label1") << "Form2" << "Label1" << left << true;
}

void DesignsTest::labelAlignsAndWrapsAsDesigned()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, alignment);
    QFETCH(bool, wraps);
    testing::QtTestRuntime runtime;
    auto f = makeForm(form);
    f->load();
    auto* label = testing::formWidget(form.toLatin1())->findChild<QLabel*>(control);
    QVERIFY(label);
    QCOMPARE(int(label->alignment()), alignment);
    QCOMPARE(label->wordWrap(), wraps);
}

void DesignsTest::controlsStackAsTheCoreOrdersThem_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("Form1") << "Form1";
    QTest::newRow("frmAbout") << "frmAbout";
    QTest::newRow("Form2") << "Form2";
}

// Qt keeps siblings in stacking order, bottom first: the buttons must come
// above the picture they overlap, and "Hai Vinto!" above it too.
void DesignsTest::controlsStackAsTheCoreOrdersThem()
{
    QFETCH(QString, form);
    testing::QtTestRuntime runtime;
    auto f = makeForm(form);
    f->load();
    const auto& controls = f->design().controls;
    QStringList expected;
    for (const std::size_t i : rt::stackingOrder(controls))
        expected << QString::fromStdString(rt::controlObjectName(controls[i]));
    QStringList stacked;
    for (const QObject* child : testing::formWidget(form.toLatin1())->children())
        if (expected.contains(child->objectName()))
            stacked << child->objectName();
    QCOMPARE(stacked, expected);
}

void DesignsTest::unknownWidgetIsAClearError()
{
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, rt::qt::qtWidget(static_cast<rt::Widget>(99)));
    // Every widget the core's kinds use has a row.
    for (const rt::ControlKindInfo& kind : rt::kControlKinds)
        QCOMPARE(rt::qt::qtWidget(kind.widget).widget, kind.widget);
}

// The two lines of the instructions window make one etched edge: a grey row
// with a white row right under it, one pixel further right.
void DesignsTest::separatorIsEtched()
{
    testing::QtTestRuntime runtime;
    frmAbout about;
    about.load();
    const QImage image = testing::formWidget("frmAbout")->grab().toImage();
    const QRgb grey = qRgb(128, 128, 128), white = qRgb(255, 255, 255);
    for (const int x : {6, 7, 200, 375}) {
        QCOMPARE(image.pixel(x, 163), grey);
        QCOMPARE(image.pixel(x, 164), x == 6 ? image.pixel(3, 164) : white);
    }
    QVERIFY(image.pixel(5, 163) != grey);
    QVERIFY(image.pixel(200, 162) != grey);
}

QTEST_MAIN(DesignsTest)
#include "tst_designs.moc"
