// SPDX-License-Identifier: MIT
// What a player waits for: a spin, the main window coming up, the banknotes
// being read and drawn, and the information windows opening and closing.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/metafile.hpp"
#include "runtime/metafiledraw.hpp"
#include "runtime/qt/metafilepainter.hpp"
#include "support/qttestruntime.hpp"
#include "support/qtwindows.hpp"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

using namespace zanfiro;
using zanfiro::testing::QtTestRuntime;

namespace {

QByteArray banknoteBytes()
{
    QFile file(QStringLiteral(":/banknotes.wmf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

std::span<const std::uint8_t> asBytes(const QByteArray& bytes)
{
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

// Counts the paint events a window gets, so that a benchmark whose repaint
// silently did nothing (a window not yet exposed) fails instead of flattering.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* window) { window->installEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A shown window is painted once the platform exposes it, which the
// offscreen platform does through the event queue.
bool waitExposed(QWidget* window)
{
    for (int i = 0; i < 1000; ++i) {
        if (window->windowHandle() && window->windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents();
    }
    return false;
}

// Windows closed by unload are deleted later; a benchmark has no loop to do it.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool failed(benchmark::State& state, const QtTestRuntime& runtime, long paints)
{
    if (!runtime.errors().empty()) {
        state.SkipWithError(runtime.errors().front().message.c_str());
        return true;
    }
    if (paints == 0) {
        state.SkipWithError("the window was never painted");
        return true;
    }
    return false;
}

// One click on "Gira" and the repaint it causes. Arg 1: every spin wins, so
// the banknotes are drawn each time; arg 0: every spin loses.
void BM_Spin(benchmark::State& state)
{
    const bool win = state.range(0) != 0;
    QtTestRuntime runtime;
    runtime.start();
    QWidget* window = zanfiro::testing::formWidget("Form1");
    auto* gira = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    waitExposed(window);
    const PaintCounter counter(window);
    // Alternating digits keep every caption changing, as real spins mostly do.
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        if (win)
            runtime.play({7, odd ? 1 : 2, 0});
        else
            runtime.play({1, odd ? 2 : 3, 4});
        gira->click();
        window->repaint();
    }
    state.SetLabel(win ? "win" : "loss");
    failed(state, runtime, counter.paints);
}
BENCHMARK(BM_Spin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The program's start past QApplication: the runtime, and Form1 built from
// its design, loaded, shown and painted once. The teardown is not timed.
void BM_Form1StartAndFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto runtime = std::make_unique<QtTestRuntime>();
        runtime->start();
        QWidget* window = zanfiro::testing::formWidget("Form1");
        const PaintCounter counter(window);
        waitExposed(window);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (failed(state, *runtime, counter.paints))
            break;
        runtime.reset();
    }
}
BENCHMARK(BM_Form1StartAndFirstPaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ParseBanknotes(benchmark::State& state)
{
    const QByteArray bytes = banknoteBytes();
    if (bytes.isEmpty()) {
        state.SkipWithError("no :/banknotes.wmf");
        return;
    }
    for (auto _ : state) {
        rt::Metafile picture = rt::readMetafile(asBytes(bytes));
        benchmark::DoNotOptimize(picture.shapes.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseBanknotes)->Unit(benchmark::kMicrosecond);

// The banknotes at the image box's size, 297 x 225, at device pixel ratio
// 1 and 2 (the arg), into the kind of image a backing store paints on.
void BM_PaintBanknotes(benchmark::State& state)
{
    const int ratio = static_cast<int>(state.range(0));
    const rt::Metafile picture = rt::readMetafile(asBytes(banknoteBytes()));
    QImage image(297 * ratio, 225 * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        rt::qt::QtShapePainter shapes(painter);
        rt::drawMetafile(shapes, picture, rt::RectF{0, 0, 297, 225});
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetLabel("dpr " + std::to_string(ratio));
}
BENCHMARK(BM_PaintBanknotes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Opens a form through its default instance as the event procedures do,
// waits for its first paint, unloads it and lets Qt delete the window.
template <class F>
void BM_OpenAndClose(benchmark::State& state)
{
    QtTestRuntime runtime;
    runtime.start();
    long paints = 0;
    for (auto _ : state) {
        F* form = rt::defaultInstance<F>();
        runtime.runtime().invoke([&form] {
            if (!form)
                form = &rt::__vbaNew2<F>();
            rt::show(*form);
        });
        QWidget* window = form ? zanfiro::testing::formWidget(std::string(form->design().name).c_str()) : nullptr;
        if (!window)
            break;
        const PaintCounter counter(window);
        waitExposed(window);
        paints += counter.paints;
        runtime.runtime().invoke([form] { rt::unload(*form); });
        deleteClosedWindows();
        if (!runtime.errors().empty())
            break;
    }
    failed(state, runtime, paints);
}
BENCHMARK_TEMPLATE(BM_OpenAndClose, frmAbout)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_OpenAndClose, Form2)->Unit(benchmark::kMicrosecond);

// The offscreen platform warns on every window it cannot raise; that is noise here.
QtMessageHandler g_qtHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support")))
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    // Numbers from a desktop would include the compositor; offscreen is steadier.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    g_qtHandler = qInstallMessageHandler(quietHandler);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
