// ゆびまる: starts the application in the working folder, which holds "Key.conf" and the sounds.

#include <QApplication>
#include <csignal>

#include "platform/fonts.h"
#include "platform/pulse_sound_player.h"
#include "ui/program.h"

int main(int argc, char* argv[]) {
    // A file-size limit is then an ordinary write error, reported like a full disk, instead of
    // a silent kill in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yubimaru"));
    yubimaru::setUpFonts();
    yubimaru::PulseSoundPlayer sound;
    yubimaru::Program program(sound);
    return program.exec();
}
