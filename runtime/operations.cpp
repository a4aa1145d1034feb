#include "runtime/operations.hpp"

#include "runtime/text.hpp"

#include <QApplication>
#include <QWidget>

#include <cstdlib>

namespace rt {

void ThunRTMain(const ProjectHeader& project)
{
    int status = 0;
    {
        // The program takes no command line; Qt gets only the program's name.
        static char name[] = "Zanfiro";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        QApplication app(argc, argv);
        QApplication::setApplicationName(fromStdString(project.title));
        QApplication::setDesktopFileName(fromStdString(project.desktopId));
        Runtime runtime(project);
        runtime.invoke(project.startup);
        // A start that ended the program, or left no window open, has no loop to run.
        bool anyWindow = false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            anyWindow = anyWindow || w->isVisible();
        if (!runtime.isEnding() && anyWindow)
            status = QApplication::exec();
    }
    std::exit(status);
}

void rtcRandomize()
{
    Runtime::current().generator().randomize();
}

float rtcRandomNext()
{
    return Runtime::current().generator().next();
}

void rtcBeep()
{
    Runtime::current().beep();
}

void __vbaEnd()
{
    throw ProgramEnd{0};
}

void show(Form& form)
{
    Runtime::current().check(Operation::Show);
    form.show();
}

void unload(Form& form)
{
    Runtime::current().check(Operation::Unload);
    form.unload();
}

}  // namespace rt
