/*
 * Checks a typed name and password against the rows of TOLVARO and can move clear-text passwords
 * over to hashes on the way. Both sides are compared in one normal form, trimmed and in capitals,
 * and hashes are made from that form as well. A row's hash, when present, decides alone; the clear
 * text counts only without one.
 */
#include "stock/Credenciais.h"
#include "platform/data/Query.h"
#include "platform/system/Formats.h"
#include "platform/system/PasswordHash.h"

QString TextoNormalizado(const QString& texto)
{
    QString out = pf::trim(texto);
    // Only a to z are raised; accented letters stay as they are, so " joão " becomes "JOãO".
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString HashDaSenha(const QString& senha)
{
    return pf::hashPassword(TextoNormalizado(senha));
}

bool SenhaConfere(const QString& senhaDigitada, const QString& senhaHash, const QString& senhaClara)
{
    // The typed password is used as given, so the caller must have normalized it the way
    // HashDaSenha does.
    if (!pf::trim(senhaHash).isEmpty())
        return pf::verifyPassword(senhaDigitada, pf::trim(senhaHash));
    return TextoNormalizado(senhaClara) == senhaDigitada;
}

QVector<UsuarioConferido> ConfereUsuarios(pf::Connection& conn, const QString& nome, const QString& senha,
                                          bool capitaliza, bool converte)
{
    // Without capitaliza the typed texts are only trimmed, while the stored name is still put in
    // capitals for the comparison.
    const QString nomeDigitado = capitaliza ? TextoNormalizado(nome) : pf::trim(nome);
    const QString senhaDigitada = capitaliza ? TextoNormalizado(senha) : pf::trim(senha);
    // No order of our own: the rows come in the table's order.
    const auto linhas = pf::selectRows(conn,
        QStringLiteral("SELECT ID, NOME, SENHA, MASTER, CODVEND, SENHAHASH FROM TOLVARO"));
    QVector<UsuarioConferido> achados;
    for (const auto& r : linhas) {
        // The name first: only rows of that name cost a hash check.
        if (TextoNormalizado(r.value(1).toString()) != nomeDigitado)
            continue;
        const QString clara = r.value(2).toString();
        const QString hash = r.value(5).toString();
        if (!SenhaConfere(senhaDigitada, hash, clara))
            continue;
        UsuarioConferido u;
        u.id = r.value(0).toInt();
        u.nome = r.value(1).toString();
        u.master = r.value(3).toString();
        u.codvend = r.value(4).isNull() ? 0 : r.value(4).toInt();
        achados.append(u);
        // Runs only after the password has matched, so the typed text is known to be right. A row
        // without a hash gets one and loses its clear text in the same statement; a row that has
        // one only loses the clear text. Later logins find SENHA empty and write nothing.
        if (converte && !clara.isEmpty()) {
            if (pf::trim(hash).isEmpty())
                pf::execSql(conn, QStringLiteral("UPDATE TOLVARO SET SENHAHASH = ?, SENHA = '' WHERE ID = ?"),
                            {HashDaSenha(senhaDigitada), u.id});
            else
                pf::execSql(conn, QStringLiteral("UPDATE TOLVARO SET SENHA = '' WHERE ID = ?"), {u.id});
        }
    }
    return achados;
}

bool PrimeiroUsuarioTemSenhaPadrao(pf::Connection& conn, const QString& senhaPadrao)
{
    const QString senha = TextoNormalizado(senhaPadrao);
    // An empty password would match a row that has neither hash nor clear text, so it is ruled out
    // first.
    if (senha.isEmpty())
        return false;
    // Passes converte as false, so this check only reads. It is true when at least one row named
    // TOLVARO accepts the password.
    return !ConfereUsuarios(conn, QStringLiteral("TOLVARO"), senha, true, false).isEmpty();
}
