/*
 * Holds the storage of the program-wide values and their reset; a value added here needs its line
 * in ReiniciaEstado too, or it carries over from one test to the next.
 */
#include "core/Estado.h"

QString Operador;
QString SenhaMaster;
int AcessoUsuario = 0;
int AcessoAutorizado = 0;
QString CodigoSelecionado;
QString NomeEmpresa;
QString CalendarioAberto;
QString ServidorIP;
bool LoginOk = false;
int TentativasLogin = 0;
QString UsuarioLogado;
QString MasterLogado;

void ReiniciaEstado()
{
    Operador.clear();
    SenhaMaster.clear();
    AcessoUsuario = 0;
    AcessoAutorizado = 0;
    CodigoSelecionado.clear();
    NomeEmpresa.clear();
    CalendarioAberto.clear();
    ServidorIP.clear();
    LoginOk = false;
    TentativasLogin = 0;
    UsuarioLogado.clear();
    MasterLogado.clear();
}
