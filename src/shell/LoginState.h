#pragma once

#include <QDate>
#include <QString>

namespace kv::shell {

// The values of one running main program that the forms read: who is logged
// in, which company and databases are open, the working date and the fixed
// texts of the program. Filled by the main window and the login and handed to
// every form explicitly.
struct LoginState {
    // Fixed values, written on every activation of the main window.
    QString WVersao; // program version the database must reach
    QString WAplicacao; // application key of the rights rows
    QString WModuloBase; // application key of the base-module rights rows
    QString WMarca; // maker tag of the forms' status bar
    QString WRodape; // footer text of the reports

    // Workstation, from the workstation files.
    QString WComputador; // up to 30 characters
    QString WTipoComputador; // one character

    // Written by the login.
    QString WUtil;
    QDate WData;
    QString WAno; // 4 characters
    int WEmpNro = 0;
    QString WEmpNom;
    QString WPathFotosLogo;
    QString WFicTec;
    QString WBdFactura;
    QString WBdContab;
    QString WBdEspecif01;
    QString WParamUserName; // "USER NAME=..."
    QString WParamPassword; // "PASSWORD=..."
    QString WVersaoBd;
    QString WTipoOrcam; // "" or one character
    QString WTipoOrdFab; // "" or one character

    // No form writes here: a form hands what it gives the form it opens, and
    // what that form gives back, through the typed opener beside the opened
    // form's unit (an `ApprovalOpener`, a `CustomerOpener`, ...).

    // Writes the fixed values of the program.
    void setFixedValues();

    // The production-order model "T" selects the ORDFABRICO forms.
    bool productionModelT() const { return WTipoOrdFab == QLatin1String("T"); }
};

// The version the program shows, records and compares with the updates'
// ("01.0NN"): the one the last version step of the assembled units reaches,
// so a unit's new step raises it. Throws std::logic_error until the units
// are assembled.
QString programVersion();
inline constexpr const char* ApplicationKey = "KAVORIMETAS";
inline constexpr const char* BaseModuleKey = "MODULO BASE";

} // namespace kv::shell
