#pragma once
#include "platform/data/Connection.h"

#include <QString>
#include <QVector>

// A user of TOLVARO whose name and password matched.
struct UsuarioConferido {
    int id = 0;
    QString nome;      // as stored
    QString master;    // as stored
    int codvend = 0;   // empty reads as 0
};

// The text trimmed of blanks with the letters a to z turned into capitals.
QString TextoNormalizado(const QString& texto);

// What SENHAHASH stores for a password: the Argon2id hash of its trimmed, capitalised text.
QString HashDaSenha(const QString& senha);

// The one password check of a row: SENHAHASH when the row has one (Argon2id of the trimmed,
// capitalised password), else the old clear SENHA, trimmed and capitalised; a row with neither
// matches an empty password. senhaDigitada is compared as given.
bool SenhaConfere(const QString& senhaDigitada, const QString& senhaHash, const QString& senhaClara);

// Every row of TOLVARO, in the table's order, whose trimmed, capitalised NOME equals the typed
// name and whose password matches the typed password. Both typed texts are trimmed; with
// capitaliza they are also capitalised. With converte, each matching row that still holds a clear
// SENHA is converted (SENHAHASH := hash, SENHA := ''), in the caller's transaction when there is
// one. Throws pf::DbError.
QVector<UsuarioConferido> ConfereUsuarios(pf::Connection& conn, const QString& nome, const QString& senha,
                                          bool capitaliza, bool converte = true);

// True while the first user TOLVARO still has the installation's default password.
bool PrimeiroUsuarioTemSenhaPadrao(pf::Connection& conn, const QString& senhaPadrao);
