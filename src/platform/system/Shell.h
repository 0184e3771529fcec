#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace pf {

// Starting the calculator and opening a file with its associated program.
class Shell {
public:
    virtual ~Shell() = default;
    // The calculator named in the setting "Calculadora.ini" (first line), else the first of
    // gnome-calculator, galculator, kcalc, xcalc found; started directly, without arguments.
    virtual bool startCalculator() = 0;
    virtual bool openFile(const QString& path) = 0;
};

class ProgramShell : public Shell {
public:
    bool startCalculator() override;
    bool openFile(const QString& path) override;
    static QString calculatorProgram();
};

// Records what would have been started.
class RecordingShell : public Shell {
public:
    bool startCalculator() override { ++calculators; return true; }
    bool openFile(const QString& path) override { opened << path; return true; }
    int calculators = 0;
    QStringList opened;
};

void installShell(std::unique_ptr<Shell> s);
Shell& shell();

} // namespace pf
