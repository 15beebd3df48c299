#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

namespace vidmo {

struct AppContext;

// The words on the picture, in the interface language.
struct AboutTexts
{
    QString version; // the version line, with the number in it
    QString slogan;
    QString contact; // the contact line, with the address in it
};

// The picture's words from the language file; the design wording where a key
// is missing or no file is open yet.
AboutTexts aboutTexts(const AppContext &ctx);

// The picture of the "О программе" tab: product name, version and contact.
QPixmap drawAboutPicture(QSize size, const AboutTexts &texts);

} // namespace vidmo
