#include "runtime/runtime.hpp"

#include "runtime/form.hpp"
#include "runtime/text.hpp"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMessageBox>

#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace rt {

namespace {

Runtime* g_current = nullptr;  // the one instance, as qApp is for Qt

// A square icon stored as raw RGBA rows. Any image decoder would make Qt
// load all its image plugins first, a tenth of the program's start-up.
QImage readRawIcon(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto side = static_cast<int>(std::lround(std::sqrt(bytes.size() / 4.0)));
    if (side <= 0 || side > 256 || qsizetype{4} * side * side != bytes.size())
        return {};
    // Rows of 4 * side bytes need no padding; copy() detaches from the buffer.
    return QImage(reinterpret_cast<const uchar*>(bytes.constData()), side, side, QImage::Format_RGBA8888).copy();
}

}  // namespace

Runtime::Runtime(const ProjectHeader& project)
    : m_project(project)
{
    if (g_current)
        throw std::logic_error("a runtime is already running");
    g_current = this;
    if (!m_project.iconImages.empty()) {
        QIcon icon;
        for (const std::string_view image : m_project.iconImages)
            icon.addPixmap(QPixmap::fromImage(readRawIcon(fromStdString(image))));
        QApplication::setWindowIcon(icon);
    }
}

Runtime::~Runtime()
{
    // Forms go first: their windows may still reach the runtime while closing.
    m_ending = true;
    m_instances.clear();
    g_current = nullptr;
}

Runtime& Runtime::current()
{
    if (!g_current)
        throw std::logic_error("no runtime is running");
    return *g_current;
}

bool Runtime::exists() noexcept
{
    return g_current != nullptr;
}

void Runtime::beep()
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void Runtime::invoke(const std::function<void()>& procedure) noexcept
{
    if (m_ending)
        return;  // after End no procedure runs
    try {
        try {
            procedure();
        } catch (const RuntimeError& error) {
            report(error);
        } catch (const ProgramEnd& stop) {
            end(stop.status);
        } catch (const std::bad_alloc&) {
            report(RuntimeError(err::OutOfMemory));
        } catch (const std::exception& e) {
            report(RuntimeError(err::Internal, errorDescription(err::Internal) + ": " + e.what()));
        }
    } catch (...) {
        // Reporting itself failed (no memory for the message box): the
        // program goes on, which is all that can be done here.
        std::fputs("Errore di run-time non segnalabile\n", stderr);
    }
}

void Runtime::report(const RuntimeError& error) const
{
    const std::string line = "Errore di run-time '" + std::to_string(error.number()) + "': " + error.description();
    std::fprintf(stderr, "%s\n", line.c_str());
    if (m_report) {
        m_report(error);
        return;
    }
    QMessageBox box(QMessageBox::Critical, fromStdString(m_project.title), fromStdString(line), QMessageBox::Ok);
    box.exec();
}

void Runtime::end(int status)
{
    m_ending = true;
    for (Form* form : forms())
        form->destroyWindow();
    QCoreApplication::exit(status);
}

void Runtime::check(Operation operation) const
{
    if (m_fault)
        __vbaHresultCheckObj(m_fault(operation));
}

bool Runtime::faulted(Operation operation) const
{
    return m_fault && m_fault(operation) < 0;
}

std::vector<Form*> Runtime::forms() const
{
    std::vector<Form*> out;
    out.reserve(m_instances.size());
    for (const auto& entry : m_instances)
        out.push_back(entry.second.get());
    return out;
}

}  // namespace rt
