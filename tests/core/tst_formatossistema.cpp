#include "support/TestSupport.h"
#include "app/UnitPrincipal.h"
#include "core/Estado.h"
#include "core/UnSenha.h"
#include "platform/system/Formats.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The regional separators come from the system: this run names a Swedish locale, whose short
// date is written yyyy-MM-dd and whose decimal separator is a comma.
class TstFormatosSistema : public QObject {
    Q_OBJECT
private slots:
    void separatorsFromTheSystem()
    {
        pf::useSystemFormats();
        QCOMPARE(pf::dateSeparator(), QChar('-'));
        QCOMPARE(pf::locale().decimalPoint(), QString(","));
        QCOMPARE(pf::formatMask("0.00", 2.5), QString("2,50"));
        QCOMPARE(pf::parseNumber("2,5").value_or(0), 2.5);
    }
    void warningPanelShown()
    {
        pf::useSystemFormats();
        ts::Env env;
        env.createModules();
        env.door().onModal("TFormProtecao", [](QDialog& d) {
            auto& w = static_cast<TFormProtecao&>(d);
            ts::typeInto(w.EditNome, "TOLVARO");
            ts::typeInto(w.EditSenha, ts::Env::firstUserPassword());
            ts::click(w.BitBtn4);
        });
        TForm1 f;
        QVERIFY(f.FormCreate());
        QVERIFY(!f.Panel1->isHidden());
        TS_VERIFY_DOOR(env);
    }
};

int main(int argc, char** argv)
{
    // Before the application reads the system's regional settings.
    qputenv("LC_ALL", "sv_SE.UTF-8");
    QApplication app(argc, argv);
    TstFormatosSistema t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_formatossistema.moc"
