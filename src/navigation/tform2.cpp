/*
 * Builds the closed section's password dialog: a wrapped label, a line edit that echoes as a
 * password, and a default OK button. The button's click makes a new ClosedSection check the typed
 * text. FormCreate then replaces the label's built-in text and the button's caption with the
 * language file's.
 */
#include "navigation/tform2.h"

#include "navigation/closedsection.h"
#include "settings/interfacetexts.h"
#include "ui/skinbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace vidmo {

TForm2::TForm2(AppContext &ctx) : SecondaryWindow(ctx)
{
    setupWindow(this, QStringLiteral("Form2"), ClientWidth, ClientHeight, TitleButtons::Close);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));

    // This built-in text is replaced by the Message/Password text in FormCreate.
    sLabel1 = new QLabel(QStringLiteral("Для перехода в этот раздел необходимо ввести пароль"),
                         this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setGeometry(30, 20, 282, 32);
    sLabel1->setFont(layoutFont(QStringLiteral("Tahoma"), 10, true));
    sLabel1->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    sLabel1->setWordWrap(true);

    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setGeometry(105, 60, 121, 21);
    sEdit1->setEchoMode(QLineEdit::Password);

    auto *ok = new SkinButton(QStringLiteral("sBitBtn1"), QStringLiteral("OK"), this);
    ok->setGeometry(128, 100, 75, 25);
    // As the dialog's default button, OK is also pressed by Enter in the password field.
    ok->setDefault(true);
    sBitBtn1 = ok;
    connect(sBitBtn1, &QPushButton::clicked, this, &TForm2::sBitBtn1Click);

    FormCreate();
}

void TForm2::FormCreate()
{
    sLabel1->setText(m_ctx.lang(QStringLiteral("Message"), QStringLiteral("Password")));
    static constexpr WindowText texts[] = {{"Dialog", "OK", "sBitBtn1"}};
    applyWindowTexts(m_ctx, this, texts);
}

// ClosedSection holds only the context, so a temporary one for each click is enough.
void TForm2::sBitBtn1Click() { ClosedSection(m_ctx).checkPassword(); }

} // namespace vidmo
