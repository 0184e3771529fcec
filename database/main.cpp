// estoque-db: creates a new stock-control database.
//   estoque-db create <path> [--senha NNNN] [--sem-colunas-novas] [--settings DIR]
#include "dbtool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <exception>

namespace {

// Returns the exit status 1, so that main can report an error and leave in one statement. The text
// is converted to the local encoding for the console.
int fail(const QString& text)
{
    std::fprintf(stderr, "estoque-db: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// The pattern's $ would also accept one line break after the digits, so main trims the text before
// calling this. "0042" passes; "42" and "12a4" do not.
bool isFourDigits(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{4}$"));
    return re.match(text).hasMatch();
}

// Draws a number from 0 to 9999 from the system's random source and pads it with zeros to four
// places: 42 becomes "0042", which passes isFourDigits.
QString randomPassword()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("estoque-db"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cria um banco de dados novo do controle de estoque."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("create"), QStringLiteral("o comando: create"));
    parser.addPositionalArgument(QStringLiteral("path"), QStringLiteral("o arquivo do banco (ou servidor:arquivo)"));
    const QCommandLineOption senha(QStringLiteral("senha"),
        QStringLiteral("senha do primeiro usuário (quatro dígitos; padrão: ESTOQUE_SENHA_PADRAO ou sorteada)"),
        QStringLiteral("NNNN"));
    const QCommandLineOption semColunas(QStringLiteral("sem-colunas-novas"),
        QStringLiteral("cria o banco sem CODVEND, NCM, EXTENDIDA e SENHAHASH, como instalações antigas"));
    const QCommandLineOption settings(QStringLiteral("settings"),
        QStringLiteral("pasta de configurações onde gravar SenhaPadrao.ini"), QStringLiteral("DIR"));
    parser.addOption(senha);
    parser.addOption(semColunas);
    parser.addOption(settings);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || args.at(0) != QLatin1String("create"))
        return fail(QStringLiteral("uso: estoque-db create <arquivo> [--senha NNNN] [--sem-colunas-novas] [--settings DIR]"));
    const QString path = args.at(1);

    QString password;
    // --senha wins over the environment variable, and a random password is the last choice. A
    // variable that is set but empty still counts as set, so it ends in the four-digit error and
    // not in a random password.
    if (parser.isSet(senha))
        password = parser.value(senha);
    else if (qEnvironmentVariableIsSet("ESTOQUE_SENHA_PADRAO"))
        password = qEnvironmentVariable("ESTOQUE_SENHA_PADRAO");
    else
        password = randomPassword();
    password = password.trimmed();
    if (!isFourDigits(password))
        return fail(QStringLiteral("a senha do primeiro usuário deve ter quatro dígitos"));

    // Gives a plain message before createDatabase is called. Server paths skip the test because
    // QFileInfo looks at local files.
    if (!dbtool::isRemotePath(path) && QFileInfo::exists(path))
        return fail(QStringLiteral("o arquivo já existe, nada foi feito: ") + path);

    dbtool::CreateOptions opt;
    opt.startupColumns = !parser.isSet(semColunas);
    opt.firstUserPassword = password;
    opt.adminPassword = qEnvironmentVariable("ISC_PASSWORD");
    try {
        dbtool::createDatabase(path, opt);
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }

    // A server path is printed as given; absoluteFilePath() would treat it as a local file name.
    const QString shownPath = dbtool::isRemotePath(path) ? path : QFileInfo(path).absoluteFilePath();
    std::printf("Banco de dados criado em %s\n", shownPath.toLocal8Bit().constData());
    std::printf("Primeiro usuario: %s  senha: %s\n", dbtool::FirstUserName, password.toLatin1().constData());
    std::fflush(stdout);

    // The database exists and its password has been printed by now, so a failure here loses
    // neither, though the exit status is still 1.
    if (parser.isSet(settings)) {
        const QString problem = dbtool::writeDefaultPassword(parser.value(settings), password);
        if (!problem.isEmpty())
            return fail(QStringLiteral("SenhaPadrao.ini não foi gravado: ") + problem);
    }
    return 0;
}
