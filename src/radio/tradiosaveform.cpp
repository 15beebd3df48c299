/*
 * Asks for the file name of a recording, prefilled with MyRecord. OK copies the edit's text into
 * the main window's sEdit1 and accepts; Cancel only rejects, leaving the main window's name as it
 * was.
 */
#include "radio/tradiosaveform.h"

#include "app/tform1.h"
#include "settings/interfacetexts.h"
#include "ui/skinbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace vidmo {

namespace {
constexpr WindowText Texts[] = {
    {"Radio", "RecordName", "sLabel1"},
    {"Dialog", "OK", "sBitBtn1"},
    {"Dialog", "Cancel", "sBitBtn2"},
};
} // namespace

TRadioSaveForm::TRadioSaveForm(AppContext &ctx) : SecondaryWindow(ctx)
{
    setupWindow(this, QStringLiteral("RadioSaveForm"), ClientWidth, ClientHeight,
                TitleButtons::TitleOnly);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));

    sLabel1 = new QLabel(QStringLiteral("Ведите название для записываемого файла"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setWordWrap(true);
    sLabel1->setGeometry(15, 10, 200, 26);

    sEdit1 = new QLineEdit(QStringLiteral("MyRecord"), this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setGeometry(15, 45, 200, 21);

    sBitBtn1 = new SkinButton(QStringLiteral("sBitBtn1"), QStringLiteral("OK"), this);
    sBitBtn1->setGeometry(15, 75, 75, 25);
    // The default button, so Enter in the edit confirms.
    sBitBtn1->setDefault(true);
    sBitBtn2 = new SkinButton(QStringLiteral("sBitBtn2"), QStringLiteral("Cancel"), this);
    sBitBtn2->setGeometry(140, 75, 75, 25);

    connect(sBitBtn1, &QPushButton::clicked, this, &TRadioSaveForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    applyWindowTexts(m_ctx, this, Texts);
}

void TRadioSaveForm::sBitBtn1Click()
{
    // Copied as typed, an empty name too; nothing checks it here.
    m_ctx.windows.Form1->sEdit1->setText(sEdit1->text());
    accept();
}

} // namespace vidmo
