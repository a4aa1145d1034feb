// What a player waits for: a spin, the main window coming up, the banknotes
// being read and drawn, and the information windows opening and closing.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "game/form1.hpp"
#include "info/form2.hpp"
#include "info/frmabout.hpp"
#include "runtime/metafile.hpp"
#include "runtime/metafilepainter.hpp"
#include "support/testruntime.hpp"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>

using namespace zanfiro;
using zanfiro::testing::TestRuntime;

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

// Windows closed by unload are deleted later; a benchmark has no loop to do it.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool reportErrors(benchmark::State& state, const TestRuntime& runtime)
{
    if (runtime.errors.empty())
        return false;
    state.SkipWithError(("run-time error " + std::to_string(runtime.errors.front().number)).c_str());
    return true;
}

// One click on "Gira" and the repaint it causes. Arg 1: every spin wins, so
// the banknotes are drawn again each time; arg 0: every spin loses.
void BM_Spin(benchmark::State& state)
{
    const bool win = state.range(0) != 0;
    TestRuntime runtime;
    runtime.start();
    QWidget* window = rt::defaultInstance<Form1>()->window();
    auto* gira = window->findChild<QPushButton*>(QStringLiteral("Command1"));
    window->repaint();
    for (auto _ : state) {
        if (win)
            runtime.play({7, 0, 0});
        else
            runtime.play({1, 2, 3});
        gira->click();
        window->repaint();
    }
    state.SetLabel(win ? "win" : "loss");
    reportErrors(state, runtime);
}
BENCHMARK(BM_Spin)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The program's start past QApplication: the runtime, Form1 built from its
// design, loaded, shown and painted once; then everything torn down again.
void BM_Form1StartAndFirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        TestRuntime runtime;
        runtime.start();
        rt::defaultInstance<Form1>()->window()->repaint();
        if (reportErrors(state, runtime))
            break;
    }
    deleteClosedWindows();
}
BENCHMARK(BM_Form1StartAndFirstPaint)->Unit(benchmark::kMicrosecond);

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
        rt::paintMetafile(painter, picture, QRectF(0, 0, 297, 225));
        painter.end();
        benchmark::ClobberMemory();
    }
    state.SetLabel("dpr " + std::to_string(ratio));
}
BENCHMARK(BM_PaintBanknotes)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Opens a form through its default instance as the event procedures do,
// paints it once, unloads it and lets Qt delete the window.
template <class F>
void BM_OpenAndClose(benchmark::State& state)
{
    TestRuntime runtime;
    runtime.start();
    for (auto _ : state) {
        runtime.runtime().invoke([] {
            F* form = rt::defaultInstance<F>();
            if (!form)
                form = &rt::__vbaNew2<F>();
            rt::show(*form);
            form->window()->repaint();
            rt::unload(*form);
        });
        deleteClosedWindows();
        if (reportErrors(state, runtime))
            break;
    }
}
BENCHMARK(BM_OpenAndClose<frmAbout>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenAndClose<Form2>)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Numbers from a desktop would include the compositor; offscreen is steadier.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
