/*
 * Builds the About dialog at fixed dialog-unit positions: SetupTemplateDialog returns the unit
 * converter du, each label and the OK button are placed with du.Rect, and the dialog size is fixed
 * at 170 x 62 units.
 */
#include "ui/AboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "ui/DlgUnits.h"
#include "ui/Resource.h"

CAboutDlg::CAboutDlg()
{
    const CDlgUnits du = SetupTemplateDialog(this, IDD_ABOUTBOX, QStringLiteral("Parvio 정보"));

    auto* pIcon = new QLabel(this);
    pIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(du.X(20), du.Y(20)));
    pIcon->setGeometry(du.Rect(14, 14, 21, 20));
    auto* pVersion = new QLabel(QStringLiteral("Parvio, 버전 1.0"), this);
    pVersion->setGeometry(du.Rect(42, 14, 114, 8));
    auto* pRights = new QLabel(QStringLiteral("Copyright (C) 2026"), this);
    pRights->setGeometry(du.Rect(42, 26, 114, 8));
    auto* pOK = new QPushButton(QStringLiteral("확인"), this);
    pOK->setObjectName(QStringLiteral("IDOK"));
    // As the default button it answers Enter, which closes the dialog through accept.
    pOK->setDefault(true);
    pOK->setGeometry(du.Rect(113, 41, 50, 14));
    connect(pOK, &QPushButton::clicked, this, &QDialog::accept);
    setFixedSize(du.X(170), du.Y(62));
}
