/*
 * Builds the donation window: a wrapped prompt label, a read-only frameless memo of wallet
 * numbers, and a skinned button whose click hands SmsPageAddress to the shell service to open.
 * Once every widget has its object name, applyWindowTexts gets the "Donation" keys for the label
 * and the button, so their literal texts are the ones set first.
 */
#include "web/tdonationform.h"

#include "settings/interfacetexts.h"
#include "ui/appcontext.h"
#include "ui/platform.h"
#include "ui/skinbutton.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace vidmo {

const char16_t *const TDonationForm::WalletText =
    u"WebMoney:\nR000000000000\nZ000000000000\n\nЯндекс.Деньги:\n410000000000000";
const char *const TDonationForm::SmsPageAddress = "http://sms-payment.example/vidmo-player";

TDonationForm::TDonationForm(AppContext &ctx) : SecondaryWindow(ctx)
{
    setupWindow(this, QStringLiteral("DonationForm"), ClientWidth, ClientHeight,
                TitleButtons::Close);
    setFont(layoutFont(QStringLiteral("Tahoma"), 8));

    sLabel1 = new QLabel(
        QStringLiteral("Если вам понравилась программа и вы хотите помочь дальнейшему "
                       "развитию, то вы можете перечислить любую сумму на кошельки:"),
        this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->setGeometry(10, 10, 309, 39);
    sLabel1->setWordWrap(true);

    // Of the memo only the payment service's name is a word of a language.
    const QString yandex = QStringLiteral("Яндекс.Деньги");
    // The payment service's name in WalletText is replaced by the "Donation"/"YandexMoney" text,
    // with the literal name as lang's third argument; every other line of the memo stays as
    // written.
    sMemo1 = new QPlainTextEdit(
        QString::fromUtf16(WalletText)
            .replace(yandex,
                     m_ctx.lang(QStringLiteral("Donation"), QStringLiteral("YandexMoney"), yandex)),
        this);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setGeometry(10, 58, 100, 89);
    sMemo1->setReadOnly(true);
    sMemo1->setFrameShape(QFrame::NoFrame);
    // With both scroll bars off and no wrapping, any line or row past the 100×89 box is cut off,
    // not scrolled to.
    sMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // On the window's background, not an edit's.
    sMemo1->viewport()->setAutoFillBackground(false);
    sMemo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));

    sBitBtn1 = new SkinButton(QStringLiteral("sBitBtn1"),
                              QStringLiteral("      Отправить      SMS"), this);
    sBitBtn1->setGeometry(10, 155, 100, 40);
    connect(sBitBtn1, &QPushButton::clicked, this, &TDonationForm::sBitBtn1Click);

    static constexpr WindowText texts[] = {
        {"Donation", "Text", "sLabel1"},
        {"Donation", "SendSMS", "sBitBtn1"},
    };
    // The third field of each entry is an object name set above, sLabel1 and sBitBtn1.
    applyWindowTexts(m_ctx, this, texts);
}

void TDonationForm::sBitBtn1Click()
{
    m_ctx.services.shell->open(QString::fromLatin1(SmsPageAddress));
}

} // namespace vidmo
