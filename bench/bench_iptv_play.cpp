// The player as the program block starts it, with one channel source: the
// first channel of the music page plays the address given on standard input.
// Usage: bench_iptv_play <program dir> <server base>
//   prints "ready" once the main window is shown and has settled; then
//   play URL   that channel's source becomes URL and its grid button is
//              clicked; prints "click <ns>" (CLOCK_MONOTONIC) just before
//   quit       ends the program
// bench/iptv.py drives it.

#include "app/programblock.h"
#include "app/runprogram.h"
#include "app/tform1.h"
#include "catalogue/channelsource.h"
#include "ui/skinbutton.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

class OneSource final : public vidmo::IChannelSources
{
public:
    std::optional<vidmo::ChannelSource> sourceFor(const QString &caption) const override
    {
        if (caption != m_caption)
            return std::nullopt;
        vidmo::ChannelSource s;
        s.url = m_url;
        return s;
    }
    void set(const QString &caption, const QString &url)
    {
        m_caption = caption;
        m_url = url;
    }

private:
    QString m_caption;
    QString m_url;
};

void drive(vidmo::ProgramBlock &program, OneSource &sources, QSocketNotifier &input)
{
    vidmo::TForm1 &form = *program.context().windows.Form1;
    program.context().services.channelSources = &sources;
    form.sBitBtn(3)->click();
    vidmo::SkinButton *channel = form.sBitBtn(10);

    auto pending = std::make_shared<std::string>();
    QObject::connect(&input, &QSocketNotifier::activated, qApp, [&, channel, pending] {
        char buf[4096];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            QApplication::exit(0);
            return;
        }
        pending->append(buf, static_cast<std::size_t>(n));
        std::size_t eol;
        while ((eol = pending->find('\n')) != std::string::npos) {
            const QString line = QString::fromStdString(pending->substr(0, eol)).trimmed();
            pending->erase(0, eol + 1);
            if (line.startsWith(QLatin1String("play "))) {
                sources.set(channel->text(), line.mid(5));
                std::printf("click %lld\n", monotonicNs());
                std::fflush(stdout);
                channel->click();
            } else if (line == QLatin1String("quit")) {
                QApplication::exit(0);
            }
        }
    });
    input.setEnabled(true);
    std::puts("ready");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    vidmo::prepareProcess();
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    OneSource sources;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(false);
    vidmo::RunOptions options;
    options.programDir = QString::fromLocal8Bit(argv[1]);
    options.serverBase = QString::fromLocal8Bit(argv[2]);
    options.shown = [&sources, &input](vidmo::ProgramBlock &program) {
        QTimer::singleShot(2000, qApp,
                           [&program, &sources, &input] { drive(program, sources, input); });
    };
    return vidmo::runProgram(app, options);
}
