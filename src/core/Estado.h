#pragma once
#include <QString>

// The program-wide state: plain values shared by every window for the whole run.
extern QString Operador;          // the logged-in user's name as stored
extern QString SenhaMaster;       // "S"/"N": the logged-in user's, then the last authoriser's MASTER
extern int AcessoUsuario;         // the logged-in user's rights mask
extern int AcessoAutorizado;      // the rights mask of the last authorising user
extern QString CodigoSelecionado; // the code a search window hands back
extern QString NomeEmpresa;       // the firm's name
extern QString CalendarioAberto;  // "S" while the F3 calendar is open
extern QString ServidorIP;        // the database server address, empty for the local database

// The login's own values.
extern bool LoginOk;
extern int TentativasLogin;
extern QString UsuarioLogado;
extern QString MasterLogado;

// Back to the values of a new run (tests).
void ReiniciaEstado();
