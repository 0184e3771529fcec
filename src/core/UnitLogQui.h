#pragma once
#include "platform/report/Report.h"

class TFormLogs;

// The access-log report layout: a title band on the first page (title, firm line, column
// captions) and one detail line per log row of the selection window's QLOGS. A4 portrait.
class TFormLogQui {
public:
    explicit TFormLogQui(TFormLogs& logs);
    TFormLogQui(const TFormLogQui&) = delete;
    TFormLogQui& operator=(const TFormLogQui&) = delete;

    pf::report::Layout QuickRep1;
    pf::report::Item* QRLabel1 = nullptr;   // the title
    pf::report::Item* QRLabel2 = nullptr;   // the firm label: "Empresa.:" + the firm's name
    pf::report::Item* QRSysData1 = nullptr; // the date and time of the run

private:
    pf::report::DataSetSource m_linhas;
};
