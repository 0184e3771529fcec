#pragma once

class QDialog;
class QLineEdit;
class QPushButton;

// The name and password fields of the login and authorisation windows: letters turned into
// capitals as typed, "*" for each password character, tab order name, password, ok, outro,
// and Enter moving name -> password -> ok.
void PreparaCamposDeSenha(QDialog* janela, QLineEdit* nome, QLineEdit* senha, QPushButton* ok,
                          QPushButton* outro);
