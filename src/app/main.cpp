// ゆびまる: starts the application in the working folder, which holds "Key.conf" and the sounds.
//
//   yubimaru [--data DIR]    DIR: the shipped data, which holds the lists of questions

#include <QApplication>
#include <csignal>
#include <filesystem>
#include <string_view>

#include "app/program.h"
#include "platform/fonts.h"
#include "platform/launch_token.h"
#include "platform/pulse_sound_player.h"
#include "ui/message_box.h"

int main(int argc, char* argv[]) {
    // A file-size limit is then an ordinary write error, reported like a full disk, instead of
    // a silent kill in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    // Before Qt connects to the display and takes the startup id out of the environment: a start
    // that finds the program running hands it on.
    const auto launch = yubimaru::LaunchToken::fromEnvironment();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yubimaru"));
    yubimaru::setUpFonts();
    // The launcher's way to show why it cannot start the program, to a user who started it
    // from the desktop menu and sees no stderr: the message box alone.
    if (argc == 3 && std::string_view(argv[1]) == "--launcher-error") {
        yubimaru::showMessageBox(nullptr, argv[2]);
        return 0;
    }
    // The launcher names the folder of the shipped data, where the lists of questions are.
    std::filesystem::path shippedFolder;
    if (argc == 3 && std::string_view(argv[1]) == "--data") shippedFolder = argv[2];
    yubimaru::PulseSoundPlayer sound;
    yubimaru::Program program(sound, shippedFolder);
    return program.exec(launch);
}
