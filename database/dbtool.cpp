/*
 * Creates a Firebird database from a schema script and gives it its first user. The password, the
 * script and the target path are checked before anything is created. The empty database is then
 * made through the Firebird C interface and filled over a temporary Qt connection; if filling
 * fails, the database is dropped and the first error goes on to the caller. Errors travel as
 * std::runtime_error, except when the default password file is written, where the message is
 * returned and an empty one means success.
 */
#include "dbtool.h"

#include "platform/system/PasswordHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <ibase.h>

#include <stdexcept>

namespace dbtool {

namespace {

// Width of TOLVARO.SENHA, where the old form keeps the password.
constexpr int ClearPasswordWidth = 10;

// Stores the text as UTF-8, which fillDatabase turns back with fromStdString, so accented letters
// survive the trip.
std::runtime_error error(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

QString firebirdMessage(const ISC_STATUS* status)
{
    QStringList lines;
    // fb_interpret moves this pointer past each message it formats and returns 0 after the last
    // one, so the loop works on a copy and the caller's status stays as it was.
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromLocal8Bit(buffer);
    return lines.isEmpty() ? QStringLiteral("unknown Firebird error") : lines.join(QLatin1Char('\n'));
}

// A string literal for our own inputs (path, password) in the CREATE DATABASE text.
QByteArray quoted(const QByteArray& text)
{
    QByteArray out = text;
    // Doubling the quotes keeps one inside the text from ending the literal: it's becomes 'it''s'.
    out.replace('\'', "''");
    return '\'' + out + '\'';
}

// A local name takes the encoding Qt uses for file names, so that the engine and QFile mean the
// same file. A remote one goes out as UTF-8.
QByteArray pathBytes(const QString& path)
{
    return isRemotePath(path) ? path.toUtf8() : QFile::encodeName(path);
}

// Trimmed, letters a to z in capitals: the form in which passwords are typed and compared.
QString normalisedPassword(const QString& text)
{
    QString out = text.trimmed();
    // Letters outside a to z keep their case: " ação1 " becomes "AçãO1".
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

void createEmptyDatabase(const QString& path, const QString& adminPassword)
{
    const QByteArray sql = "CREATE DATABASE " + quoted(pathBytes(path)) + " USER 'SYSDBA' PASSWORD "
        + quoted(adminPassword.toUtf8()) + " PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252";
    // The limit covers the whole statement, password included, and keeps it within the 16-bit
    // lengths of the interface. The length of 0 passed below means that the text ends at its null
    // byte.
    if (sql.size() > 65000)
        throw error(QStringLiteral("database path too long"));
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs without an attachment: both handles start at 0 and db is filled in on
    // success. A non-zero return means failure, with the details in status.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr))
        throw error(firebirdMessage(status));
    // The database is filled over a separate connection, so this attachment is given up at once.
    if (isc_detach_database(status, &db))
        throw error(firebirdMessage(status));
}

// Removes a database that could not be completed; errors here are secondary to the first one.
void dropDatabase(const QString& path, const QString& adminPassword)
{
    // The parameter block is a version byte followed by items of tag, length and value. For the
    // user that is the tag, 6 and the six letters of SYSDBA.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray user = "SYSDBA";
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    // The length takes a single byte, so the value is cut at 255.
    const QByteArray pw = adminPassword.toUtf8().left(255);
    dpb.append(char(isc_dpb_password)).append(char(pw.size())).append(pw);
    const QByteArray name = pathBytes(path);
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    if (isc_attach_database(status, static_cast<short>(name.size()), name.constData(), &db,
                            static_cast<short>(dpb.size()), dpb.constData()))
        return;
    // A successful drop also ends the attachment. After a failed one it is still open and has to
    // be detached.
    if (isc_drop_database(status, &db))
        isc_detach_database(status, &db);
}

// Prefers the server's own text and falls back on Qt's. The statement is cut to 200 characters, as
// a schema statement can be very long.
QString statementError(const QSqlError& err, const QString& statement)
{
    const QString text = err.databaseText().isEmpty() ? err.text() : err.databaseText();
    return text + QStringLiteral("\nStatement: ") + statement.left(200);
}

// No transaction is begun, so the driver commits each statement by itself and later ones can use
// the tables made before. An error therefore leaves the earlier ones in place, and createDatabase
// drops the whole database.
void exec(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw error(statementError(q.lastError(), statement));
}

// Expects the password already normalised and checked for width by createDatabase. With the
// startup columns SENHA stays empty and SENHAHASH gets the hash; without them SENHA holds the
// password itself. Values are bound by position, so their order must follow the column list.
void insertFirstUser(QSqlDatabase& db, const CreateOptions& opt, const QString& password)
{
    QSqlQuery q(db);
    QString sql;
    if (opt.startupColumns) {
        sql = QStringLiteral("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH) "
                             "VALUES (GEN_ID(SENHA, 1), ?, ?, ?, ?, ?)");
        if (!q.prepare(sql))
            throw error(statementError(q.lastError(), sql));
        q.addBindValue(QString::fromLatin1(FirstUserName));
        q.addBindValue(QStringLiteral("")); // empty, not NULL
        q.addBindValue(QStringLiteral("S"));
        q.addBindValue(FirstUserRights);
        q.addBindValue(pf::hashPassword(password));
    } else {
        sql = QStringLiteral("INSERT INTO TOLVARO (ID, NOME, SENHA, MASTER) "
                             "VALUES (GEN_ID(SENHA, 1), ?, ?, ?)");
        if (!q.prepare(sql))
            throw error(statementError(q.lastError(), sql));
        q.addBindValue(QString::fromLatin1(FirstUserName));
        q.addBindValue(password);
        q.addBindValue(QStringLiteral("S"));
    }
    if (!q.exec())
        throw error(statementError(q.lastError(), sql));
}

void fillDatabase(const QString& path, const CreateOptions& opt, const QStringList& statements,
                  const QString& password)
{
    // A fresh name for each call, because adding a connection under a name in use would replace
    // the existing one.
    const QString connection = QStringLiteral("dbtool-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Errors are kept here instead of thrown from the block, so that the connection is closed and
    // removed on every path first.
    QString failure;
    {
        // This object and the queries on it must be gone before removeDatabase, or Qt finds the
        // connection still in use. The braces around it see to that.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connection);
        db.setDatabaseName(path);
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(opt.adminPassword);
        // Text crosses the connection as UTF-8 and the server converts it to the WIN1252 chosen
        // when the database was created.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        if (!db.isValid()) {
            failure = QStringLiteral("the Qt SQL driver QIBASE is not available");
        } else if (!db.open()) {
            const QSqlError err = db.lastError();
            failure = err.databaseText().isEmpty() ? err.text() : err.databaseText();
        } else {
            try {
                for (const QString& statement : statements)
                    exec(db, statement);
                // The script is run in full either way, and the form without startup columns is
                // reached by dropping them. This comes before the first user, whose insert depends
                // on which columns exist.
                if (!opt.startupColumns) {
                    exec(db, QStringLiteral("ALTER TABLE TOLVARO DROP CODVEND, DROP SENHAHASH"));
                    exec(db, QStringLiteral("ALTER TABLE PRODUTOS DROP NCM, DROP EXTENDIDA"));
                }
                insertFirstUser(db, opt, password);
            } catch (const std::exception& e) {
                failure = QString::fromStdString(e.what());
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failure.isEmpty())
        throw error(failure);
}

} // namespace

QString defaultSchemaFile()
{
    return QStringLiteral(ESTOQUE_SCHEMA_SQL);
}

// Takes a host before the first colon as remote: "server:/data/a.fdb" is remote, "C:\a.fdb" is a
// drive, and "/tmp/a:b.fdb" is local because a slash comes before the colon.
bool isRemotePath(const QString& path)
{
    if (path.contains(QLatin1String("://")))
        return true;
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    if (colon <= 1) // none, or a drive letter
        return false;
    const QString host = path.left(colon);
    return !host.contains(QLatin1Char('/')) && !host.contains(QLatin1Char('\\'));
}

// Walks the script a character at a time. The open quote, the unfinished statement and the
// terminator carry over from line to line, so statements and quoted text may span several.
QStringList splitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(.*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    QChar quote; // the open quote character, or null

    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // SET TERM and whole-line comments are looked for only between statements. Inside a body
        // or quoted text the same words belong to the statement.
        if (quote.isNull() && current.trimmed().isEmpty()) {
            const QString bare = line.trimmed();
            if (bare.startsWith(QLatin1String("--")))
                continue;
            const QRegularExpressionMatch m = setTerm.match(line);
            if (m.hasMatch()) {
                // With ";" in force, "SET TERM ^ ;" leaves "^" as the new terminator. Semicolons
                // in a procedure body are then plain text until "SET TERM ; ^" changes it back.
                // The command itself is not sent to the server.
                QString rest = m.captured(1).trimmed();
                if (!rest.endsWith(terminator))
                    throw error(QStringLiteral("SET TERM without the current terminator: ") + line);
                rest.chop(terminator.size());
                rest = rest.trimmed();
                if (rest.isEmpty() || rest.contains(QLatin1Char(' ')))
                    throw error(QStringLiteral("bad SET TERM: ") + line);
                terminator = rest;
                current.clear();
                continue;
            }
        }
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line.at(i);
            // A doubled quote closes the text and reopens it with the next character, so 'it''s'
            // comes through whole. Terminators and dashes inside quotes are not looked at.
            if (!quote.isNull()) {
                current += c;
                if (c == quote)
                    quote = QChar();
                ++i;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                quote = c;
                current += c;
                ++i;
            } else if (line.mid(i, 2) == QLatin1String("--")) {
                break; // comment to the end of the line
            } else if (line.mid(i, terminator.size()) == terminator) {
                // A terminator with nothing before it adds no statement.
                const QString statement = current.trimmed();
                if (!statement.isEmpty())
                    statements << statement;
                current.clear();
                i += terminator.size();
            } else {
                current += c;
                ++i;
            }
        }
        // Restores the line break that split removed. It keeps words on neighbouring lines apart,
        // also after a trailing comment, and preserves breaks inside quoted text.
        current += QLatin1Char('\n');
    }
    if (!quote.isNull())
        throw error(QStringLiteral("unterminated quoted text at the end of the script"));
    // Text left over without a terminator is an error, so a script cut short does not pass as
    // complete.
    if (!current.trimmed().isEmpty())
        throw error(QStringLiteral("statement without terminator at the end of the script: ")
                    + current.trimmed().left(200));
    return statements;
}

void createDatabase(const QString& path, const CreateOptions& opt)
{
    if (path.trimmed().isEmpty())
        throw error(QStringLiteral("no database path given"));
    // Normalised before the width check, so surrounding spaces do not count: "  abc  " is three
    // characters long.
    const QString password = normalisedPassword(opt.firstUserPassword);
    if (password.isEmpty())
        throw error(QStringLiteral("the first user's password is empty"));
    if (password.size() > ClearPasswordWidth)
        throw error(QStringLiteral("the first user's password is longer than %1 characters").arg(ClearPasswordWidth));

    const QString schemaPath = opt.schemaFile.isEmpty() ? defaultSchemaFile() : opt.schemaFile;
    QFile file(schemaPath);
    if (!file.open(QIODevice::ReadOnly))
        throw error(QStringLiteral("cannot read the schema file ") + schemaPath + QStringLiteral(": ") + file.errorString());
    const QStringList statements = splitSqlScript(QString::fromUtf8(file.readAll()));
    if (statements.isEmpty())
        throw error(QStringLiteral("the schema file holds no statement: ") + schemaPath);

    // Without this check an existing file could be mistaken for a new one. A remote path cannot be
    // looked up from here, so it is left to the server.
    if (!isRemotePath(path) && QFileInfo::exists(path))
        throw error(QStringLiteral("the file exists already: ") + path);

    // Stays outside the try block: if creation fails, whatever lies at that path was not made here
    // and must not be dropped.
    createEmptyDatabase(path, opt.adminPassword);
    try {
        fillDatabase(path, opt, statements, password);
    } catch (...) {
        dropDatabase(path, opt.adminPassword);
        throw;
    }
}

} // namespace dbtool

namespace dbtool {

QString writeDefaultPassword(const QString& dir, const QString& password)
{
    if (!QDir().mkpath(dir))
        return QStringLiteral("cannot create the settings folder ") + dir;
    // Writes to a temporary file that takes the final name on commit, so a failure before that
    // leaves an earlier file as it was.
    QSaveFile file(QDir(dir).filePath(QStringLiteral("SenhaPadrao.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // Owner-only before the password is in it.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return file.errorString();
    // The result needs no check here, since QSaveFile remembers a failed write and commit then
    // returns false.
    file.write(password.toLatin1() + '\n');
    if (!file.commit())
        return file.errorString();
    return {};
}

} // namespace dbtool
