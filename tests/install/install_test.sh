#!/usr/bin/env bash
# Installs the built program into a scratch prefix and packs it as a .deb unpacked into a scratch
# root, and checks each the way a desktop finds them: the files in their places, a desktop entry
# and AppStream data that validate and point at each other, a package that declares what the
# program needs, and a launcher that prepares the user's folder and starts the program in it.
# Installed for one user in ~/.local, installing again and uninstalling keep the user's records.
#
#   install_test.sh BUILD_DIR SOURCE_DIR CMAKE CPACK
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 BUILD_DIR SOURCE_DIR CMAKE CPACK" >&2
    exit 2
fi
build=$1 source=$2 cmake=$3 cpack=$4

app_id=org.yubimaru.Yubimaru
icon_sizes=(16 32 48 64 128 256)
shipped_data=(Key.conf failed.wav newrecord.wav words.txt sentences.txt)
# What the launcher copies into the working folder; the lists of questions are read where they
# are installed.
copied_data=(Key.conf failed.wav newrecord.wav)
shipped_lists=(words.txt sentences.txt)
# Debian packages the program cannot start or work without.
needed_packages=(libqt6widgets6 libqt6gui6 libqt6core6 libsndfile1 libpulse0
    fonts-ipafont-gothic fonts-liberation)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/yubimaru-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

need_tool() {
    command -v "$1" >/dev/null || { echo "$1 not found (Debian package $2)" >&2; exit 1; }
}

install_into() {
    "$cmake" --install "$build" --prefix "$1" >"$scratch/install.log" ||
        { cat "$scratch/install.log" >&2; exit 1; }
}

# Width and height of a PNG, from its header.
png_size() {
    local bytes
    read -ra bytes < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(( (bytes[2] << 8) | bytes[3] ))x$(( (bytes[6] << 8) | bytes[7] ))"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
    sed -n "/^\[Desktop Entry\]/,/^\[/s/^$2=//p" "$1"
}

# A launcher script with the places of the program and the data, which the install fills in,
# left out.
launcher_code() {
    sed -E "s/^(program|data)_from_here='[^']*'$/\1_from_here=.../" "$1"
}

# Every file under PREFIX (the install prefix, or usr/ of the unpacked package) is one we mean to
# ship, each where the desktop looks for it, with the right permissions and contents.
check_layout() {
    local where=$1 prefix=$2
    local expected=(
        bin/yubimaru
        libexec/yubimaru/yubimaru
        share/applications/yubimaru.desktop
        "share/metainfo/$app_id.metainfo.xml"
        share/icons/hicolor/scalable/apps/yubimaru.svg
        share/man/man1/yubimaru.1.gz
        share/doc/yubimaru/copyright
        share/doc/yubimaru/changelog.gz
    )
    local file size
    for file in "${shipped_data[@]}"; do expected+=("share/yubimaru/defaults/$file"); done
    for size in "${icon_sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/yubimaru.png"); done

    local listed
    listed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
    if [ "$listed" != "$(printf '%s\n' "${expected[@]}" | sort)" ]; then
        fail "$where: installed files differ from the expected ones:"
        diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$listed") >&2 || true
    fi

    for file in bin/yubimaru libexec/yubimaru/yubimaru; do
        [ -x "$prefix/$file" ] || fail "$where: $file is not executable"
    done
    [ "$(head -c4 "$prefix/libexec/yubimaru/yubimaru" | od -An -c | tr -d ' ')" = '177ELF' ] ||
        fail "$where: libexec/yubimaru/yubimaru is not a program"
    # One launcher for ./run and the installed program: the repository's script, where only the
    # places the install fills in may differ.
    cmp -s <(launcher_code "$source/scripts/yubimaru-launch") <(launcher_code "$prefix/bin/yubimaru") ||
        fail "$where: bin/yubimaru is not scripts/yubimaru-launch"
    for file in "${shipped_data[@]}"; do
        cmp -s "$source/data/$file" "$prefix/share/yubimaru/defaults/$file" ||
            fail "$where: share/yubimaru/defaults/$file differs from data/$file"
    done
    for size in "${icon_sizes[@]}"; do
        file=$prefix/share/icons/hicolor/${size}x$size/apps/yubimaru.png
        if [ ! -f "$file" ] || [ "$(png_size "$file")" != "${size}x$size" ]; then
            fail "$where: the ${size}x$size icon is not a PNG of that size"
        fi
    done
}

# The desktop entry and the AppStream data are valid and name what is installed: the command the
# entry runs, its icon, and the entry the AppStream data launches.
check_desktop_files() {
    local where=$1 prefix=$2
    local entry=$prefix/share/applications/yubimaru.desktop
    local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml

    desktop-file-validate "$entry" || fail "$where: desktop-file-validate rejects the desktop entry"
    appstreamcli validate --no-net "$metainfo" >"$scratch/appstream.log" 2>&1 ||
        { cat "$scratch/appstream.log" >&2; fail "$where: appstreamcli rejects the metainfo"; }

    [ "$(desktop_value "$entry" Name)" = "ゆびまる" ] || fail "$where: the entry's Name is not ゆびまる"
    local exec icon
    exec=$(desktop_value "$entry" Exec)
    exec=${exec%% *}
    [ -x "$prefix/bin/$exec" ] || fail "$where: the entry runs \"$exec\", which is not in bin/"
    icon=$(desktop_value "$entry" Icon)
    [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "$where: the entry's icon \"$icon\" is not installed"
    grep -q "<id>$app_id</id>" "$metainfo" || fail "$where: the metainfo's id is not $app_id"
    grep -q '<launchable type="desktop-id">yubimaru.desktop</launchable>' "$metainfo" ||
        fail "$where: the metainfo does not launch yubimaru.desktop"
}

# Starts the installed launcher the way the desktop entry does (by name, through PATH, from
# another folder) with the program replaced by a stand-in that writes down the folder it
# started in, then its arguments, one a line. The real program runs until the user ends it, so
# it cannot stand here. A fourth argument is a folder of stand-in tools, put first in PATH.
start_launcher() {
    local prefix=$1 home=$2 data_home=$3 tools=${4:-}
    (
        cd /
        unset XDG_DATA_HOME
        [ -z "$data_home" ] || export XDG_DATA_HOME=$data_home
        export HOME=$home PATH="${tools:+$tools:}$prefix/bin:$PATH" YUBIMARU_TEST_REPORT="$scratch/started-in"
        yubimaru
    )
}

use_stand_in_program() {
    cat >"$1/libexec/yubimaru/yubimaru" <<'EOF'
#!/bin/sh
pwd -P >"$YUBIMARU_TEST_REPORT"
printf '%s\n' "$@" >>"$YUBIMARU_TEST_REPORT"
EOF
}

check_launcher() {
    local where=$1 prefix=$2
    use_stand_in_program "$prefix"

    # The working folder: $XDG_DATA_HOME/yubimaru, or ~/.local/share/yubimaru without it.
    local case home data_home work
    for case in xdg home; do
        home=$scratch/home-$where-$case
        mkdir -p "$home"
        if [ "$case" = xdg ]; then
            data_home=$scratch/data-$where
            work=$data_home/yubimaru
        else
            data_home=""
            work=$home/.local/share/yubimaru
        fi
        rm -f "$scratch/started-in"

        start_launcher "$prefix" "$home" "$data_home" ||
            { fail "$where ($case): the launcher failed"; continue; }
        if [ ! -f "$scratch/started-in" ] || [ "$(head -n1 "$scratch/started-in")" != "$(cd "$work" && pwd -P)" ]; then
            fail "$where ($case): the program did not start in $work"
        fi
        # The program is told where the shipped data lies, and reads the lists of questions there.
        if [ "$(tail -n+2 "$scratch/started-in" 2>/dev/null)" != "--data"$'\n'"$(cd "$prefix/share/yubimaru/defaults" && pwd -P)" ]; then
            fail "$where ($case): the program was started with \"$(tail -n+2 "$scratch/started-in" | tr '\n' ' ')\", not --data and the shipped folder"
        fi
        local file
        for file in "${copied_data[@]}"; do
            cmp -s "$source/data/$file" "$work/$file" ||
                fail "$where ($case): $file was not copied to the working folder"
        done
        for file in "${shipped_lists[@]}"; do
            [ ! -e "$work/$file" ] || fail "$where ($case): $file was copied to the working folder"
        done
    done

    # A second start (in the last case's folder) keeps the user's records and restores a sound
    # that went missing.
    echo "the user's records" >"$work/Key.conf"
    rm "$work/failed.wav"
    start_launcher "$prefix" "$home" "" || fail "$where: the launcher failed on a second start"
    [ "$(cat "$work/Key.conf")" = "the user's records" ] ||
        fail "$where: a second start overwrote the user's Key.conf"
    cmp -s "$source/data/failed.wav" "$work/failed.wav" ||
        fail "$where: a second start did not restore failed.wav"

    # A link that comes to the name between the launcher's look and its copy is left as it is,
    # and nothing is made where it leads: a cp that plants one first stands in for the race.
    local planter=$scratch/planter-$where target=$scratch/planted-$where
    mkdir -p "$planter"
    cat >"$planter/cp" <<EOF
#!/bin/sh
ln -s "$target" "$work/newrecord.wav" 2>/dev/null
exec $(command -v cp) "\$@"
EOF
    chmod +x "$planter/cp"
    rm "$work/newrecord.wav"
    start_launcher "$prefix" "$home" "" "$planter" || fail "$where: the launcher failed on a link planted"
    [ "$(readlink "$work/newrecord.wav")" = "$target" ] || fail "$where: the planted link was replaced"
    [ ! -e "$target" ] || fail "$where: the copy was written where the planted link leads"
    ! compgen -G "$work/.yubimaru-copy*" >/dev/null || fail "$where: the copy left its temporary file"
}

# Where the launcher puts the working folder, by the XDG Base Directory rules, for each way HOME
# and XDG_DATA_HOME can be set. The repository's launcher is run the way ./run runs it, with a
# stand-in program that prints the folder it started in. "refused" means the launcher stops with
# status 1 and a message, and creates nothing.
#   HOME       XDG_DATA_HOME   the program starts in
launcher_cases=(
    "unset     unset           refused"
    "unset     relative        refused"
    "relative  unset           refused"
    "unset     absolute        xdg"
    "set       unset           home"
    "set       empty           home"
    "set       relative        home"
    "set       absolute        xdg"
)

check_launcher_folders() {
    local stand_in=$scratch/print-folder
    printf '#!/bin/sh\npwd -P\n' >"$stand_in"
    chmod +x "$stand_in"
    # Where the launcher must refuse, the tools that write are stand-ins that only note they were called:
    # a launcher that wrongly went on without HOME would otherwise write to /.local/share.
    local no_writes=$scratch/no-writes
    mkdir -p "$no_writes"
    local tool
    for tool in mkdir cp mktemp ln; do
        cat >"$no_writes/$tool" <<'EOF'
#!/bin/sh
echo "${0##*/} $*" >>"$YUBIMARU_TEST_WRITES"
exit 1
EOF
        chmod +x "$no_writes/$tool"
    done

    local row home_how data_how expected number=0
    for row in "${launcher_cases[@]}"; do
        read -r home_how data_how expected <<<"$row"
        number=$((number + 1))
        local name="HOME $home_how, XDG_DATA_HOME $data_how"
        # The launcher starts in cwd/, so a relative path would land below it.
        local dir=$scratch/folders-$number
        mkdir -p "$dir/cwd" "$dir/home"
        local env=(-u HOME -u XDG_DATA_HOME)
        case $home_how in
            set) env+=("HOME=$dir/home") ;;
            relative) env+=(HOME=home) ;;
        esac
        case $data_how in
            empty) env+=(XDG_DATA_HOME=) ;;
            relative) env+=(XDG_DATA_HOME=data) ;;
            absolute) env+=("XDG_DATA_HOME=$dir/data") ;;
        esac
        [ "$expected" != refused ] || env+=("PATH=$no_writes:/usr/bin:/bin" "YUBIMARU_TEST_WRITES=$dir.writes")
        local before status=0
        before=$(cd "$dir" && find . | sort)
        (cd "$dir/cwd" && env "${env[@]}" bash "$source/scripts/yubimaru-launch" "$stand_in" "$source/data") \
            >"$dir.out" 2>"$dir.err" || status=$?

        if [ "$expected" = refused ]; then
            [ "$status" -eq 1 ] || fail "launcher, $name: exit status $status, not 1"
            grep -q 'HOME' "$dir.err" || fail "launcher, $name: no message naming HOME on stderr"
            [ ! -e "$dir.writes" ] || fail "launcher, $name: it went on to $(head -n1 "$dir.writes")"
            [ "$(cd "$dir" && find . | sort)" = "$before" ] || fail "launcher, $name: it created files"
            [ ! -s "$dir.out" ] || fail "launcher, $name: the program was started"
            continue
        fi
        local work=$dir/data/yubimaru
        [ "$expected" = home ] && work=$dir/home/.local/share/yubimaru
        if [ "$status" -ne 0 ] || [ "$(cat "$dir.out")" != "$work" ]; then
            fail "launcher, $name: status $status, started in \"$(cat "$dir.out")\", not $work"
            cat "$dir.err" >&2
        fi
        [ -z "$(ls -A "$dir/cwd")" ] || fail "launcher, $name: it created files in the current folder"
        [ -f "$work/Key.conf" ] || fail "launcher, $name: Key.conf was not copied to $work"
    done
}

# Installed for one user with the prefix ~/.local, the shipped files land in ~/.local/share beside
# the user's working folder ~/.local/share/yubimaru: installing again and uninstalling (removing
# what install_manifest.txt lists) must leave the user's records alone.
check_user_install() {
    local home=$scratch/home-user
    local prefix=$home/.local
    local work=$prefix/share/yubimaru
    install_into "$prefix"
    use_stand_in_program "$prefix"
    start_launcher "$prefix" "$home" "" || fail "user install: the launcher failed"
    echo "the user's records" >"$work/Key.conf"

    install_into "$prefix"
    [ "$(cat "$work/Key.conf")" = "the user's records" ] ||
        fail "user install: installing again replaced the user's Key.conf"

    xargs -d '\n' rm -f -- <"$build/install_manifest.txt"
    [ ! -e "$prefix/bin/yubimaru" ] || fail "user install: uninstalling left bin/yubimaru"
    [ "$(cat "$work/Key.conf" 2>/dev/null)" = "the user's records" ] ||
        fail "user install: uninstalling removed the user's Key.conf"
}

# The package's control fields: its name and section, and a Depends that names every package
# the program needs, each one Debian knows (they are all installed on a machine that built it).
check_package_fields() {
    local deb=$1
    [ "$(dpkg-deb -f "$deb" Package)" = yubimaru ] || fail "the package is not named yubimaru"
    [ "$(dpkg-deb -f "$deb" Section)" = education ] || fail "the package's section is not education"
    [ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
        fail "the package is not for $(dpkg --print-architecture)"

    local depends declared package
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "Depends: $depends"
    # One package name per line, without versions and alternatives.
    declared=$(echo "$depends" | tr ',|' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | sed '/^$/d')
    for package in "${needed_packages[@]}"; do
        grep -qx "$package" <<<"$declared" || fail "Depends does not name $package"
    done
    while read -r package; do
        dpkg-query -W "$package" >/dev/null 2>&1 || fail "Depends names $package, which Debian does not know here"
    done <<<"$declared"

    # Qt's Wayland plugin, so that a Wayland desktop runs the program natively.
    local recommends
    recommends=$(dpkg-deb -f "$deb" Recommends)
    echo "Recommends: $recommends"
    echo "$recommends" | tr ',|' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -qx qt6-wayland ||
        fail "Recommends does not name qt6-wayland"
    # MeCab and its UTF-8 dictionary, loaded by name when a learner's text is read.
    local package
    for package in libmecab2 mecab-ipadic-utf8; do
        echo "$recommends" | tr ',|' '\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -qx "$package" ||
            fail "Recommends does not name $package"
    done
}

# lintian's errors and warnings; its informational and pedantic notes are left to taste.
check_lintian() {
    local deb=$1
    if ! lintian --no-cfg --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1; then
        fail "lintian reports errors or warnings on the package (or did not run)"
    fi
    cat "$scratch/lintian.log"
}

need_tool desktop-file-validate desktop-file-utils
need_tool appstreamcli appstream
need_tool dpkg-shlibdeps dpkg-dev
need_tool lintian lintian

echo "== the launcher's working folder for each way HOME and XDG_DATA_HOME are set"
check_launcher_folders

echo "== cmake --install into a scratch prefix"
install_into "$scratch/prefix"
check_layout install "$scratch/prefix"
check_desktop_files install "$scratch/prefix"
check_launcher install "$scratch/prefix"

echo "== cmake --install into a user's ~/.local, twice, then uninstall"
check_user_install

echo "== cpack, then dpkg -x into a scratch root"
# Packed under the strictest umask: what the package ships must not depend on the builder's.
(umask 077 && "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/package") >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
debs=("$scratch"/package/yubimaru_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "cpack made no single yubimaru .deb" >&2
    exit 1
fi
check_package_fields "${debs[0]}"
check_lintian "${debs[0]}"
dpkg -x "${debs[0]}" "$scratch/root"
[ "$(ls -A "$scratch/root")" = usr ] || fail "the package puts files outside /usr: $(ls -A "$scratch/root")"
check_layout package "$scratch/root/usr"
check_desktop_files package "$scratch/root/usr"
check_launcher package "$scratch/root/usr"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all install checks passed"
