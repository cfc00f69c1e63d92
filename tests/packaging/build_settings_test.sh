#!/usr/bin/env bash
# The build settings: the escapers on their own, then values ordinary and
# hostile, each configured in a scratch folder of its own. Ordinary values configure and come out intact in every
# file they land in: the C++ header (compiled), the metainfo (validated and
# parsed), the manual pages (rendered), the copyright file and the changelog;
# the first row builds the Help box's printer, whose text shows the values
# (kestrune-levels holds none of them, so it is not built). Hostile values are refused by the configure with one message
# that names the setting, before anything is generated.
set -u
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check_equal() {  # what, actual, expected
    [ "$2" == "$3" ] || fail "$1: got '$2', expected '$3'"
}

# The escapers of cmake/Escaping.cmake first, against each format's own
# reader: a text escaped for C++ and compiled prints as it was, escaped for
# XML parses back to it, escaped for a manual page renders as it was. The
# texts hold what the checks below refuse today, so that the escaping stands
# on its own.
mkdir -p "$work/escaping"
cat >"$work/escaping/escape.cmake" <<'EOF'
include(${source_dir}/cmake/Escaping.cmake)
file(READ ${folder}/raw value)
kestrune_escape_cpp("${value}" cpp)
kestrune_escape_xml("${value}" xml)
kestrune_escape_roff("${value}" roff)
file(WRITE ${folder}/print.cpp "#include <cstdio>\nint main() { return std::fputs(\"${cpp}\", stdout) < 0 || std::fflush(stdout) != 0; }\n")
file(WRITE ${folder}/text.xml "<text>${xml}</text>\n")
file(WRITE ${folder}/page.1 ".TH T 1\n.SH NAME\nt \\- t\n.SH TEXT\n${roff}\n")
EOF

texts=0
escaped_as_is() {  # text
    texts=$((texts + 1))
    local folder=$work/escaping/$texts
    mkdir -p "$folder"
    printf '%s' "$1" >"$folder/raw"
    cmake -Dsource_dir="$source_dir" -Dfolder="$folder" -P "$work/escaping/escape.cmake" >"$folder/cmake.log" 2>&1 ||
        { fail "$(printf '%q' "$1"): $(cat "$folder/cmake.log")"; return; }
    if c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror "$folder/print.cpp" -o "$folder/print" 2>"$folder/cc.log"; then
        "$folder/print" | cmp -s - "$folder/raw" || fail "C++: $(printf '%q' "$1") prints as $("$folder/print")"
    else
        fail "C++: $(printf '%q' "$1") does not compile: $(head -3 "$folder/cc.log")"
    fi
    python3 -c 'import sys, xml.etree.ElementTree as ET
sys.exit(ET.parse(sys.argv[1]).getroot().text != open(sys.argv[2]).read())' "$folder/text.xml" "$folder/raw" 2>/dev/null ||
        fail "XML: $(printf '%q' "$1") reads back otherwise: $(cat "$folder/text.xml")"
    local rendered
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=200 man --warnings -l "$folder/page.1" 2>&1 | sed -n '/^TEXT/{n;p}' | sed 's/^ *//')
    [ "$rendered" == "$1" ] || fail "manual page: $(printf '%q' "$1") renders as '$rendered'"
}

escaped_as_is 'back\slash'
escaped_as_is 'double"quote'
escaped_as_is '\fBbold\fR'
escaped_as_is '\n\t'
escaped_as_is '.leading-dot'
escaped_as_is "'leading-quote"
escaped_as_is 'x&amp;y<z>'"'"'w"'
escaped_as_is 'a-b^c~d`e'"'"'f'
escaped_as_is '??=??/'

rows=0
configure() {  # folder, then NAME=VALUE settings (a later one wins)
    local folder=$1; shift
    local definitions=() setting
    for setting in "$@"; do definitions+=("-D$setting"); done
    cmake -S "$source_dir" -B "$folder" -DCMAKE_BUILD_TYPE=Release -DKESTRUNE_BUILD_TESTS=OFF \
        -DKESTRUNE_BUILD_BENCHMARKS=OFF "${definitions[@]}" >"$folder.log" 2>&1
}

# Every file a value lands in, each read back by its own reader: the C++
# header compiled, the metainfo parsed, the manual page rendered, the
# changelog through dpkg-parsechangelog, the copyright file's fields, and
# CPack's configuration evaluated by cmake -P as cpack reads it.
landing=(
    # value       file       what the file holds of it
    "website      header     KESTRUNE_CONTACT_WEBSITE"
    "website      metainfo   homepage"
    "website      manual     Web site"
    "website      copyright  Source"
    "website      cpack      CPACK_DEBIAN_PACKAGE_HOMEPAGE"
    "email        header     KESTRUNE_CONTACT_EMAIL"
    "email        manual     E-mail"
    "host         header     KESTRUNE_SPONSOR_HOST"
    "maintainer   copyright  Upstream-Contact"
    "maintainer   changelog  Maintainer"
    "maintainer   cpack      CPACK_DEBIAN_PACKAGE_MAINTAINER"
    "maintainer   cpack      CPACK_PACKAGE_CONTACT"
)

# What file $2 of the configured folder $1 holds as item $3.
read_back() {  # folder, file, item
    local folder=$1 packaging=$1/packaging
    case $2 in
        header) "$folder/show_settings" "$3" ;;
        metainfo) python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("url[@type=\"homepage\"]").text)' "$packaging/org.kestrune.Kestrune.metainfo.xml" 2>&1 ;;
        manual) sed -n "s/^       $3: //p" "$folder/kestrune.1.txt" ;;
        copyright) sed -n "s/^$3: //p" "$packaging/copyright" ;;
        changelog) zcat "$packaging/changelog.gz" | dpkg-parsechangelog -l - -S "$3" 2>&1 ;;
        cpack) printf 'include("%s/CPackConfig.cmake")\nmessage("${%s}")\n' "$folder" "$3" >"$folder/read_cpack.cmake"
            cmake -P "$folder/read_cpack.cmake" 2>&1 ;;
    esac
}

check_landed() {  # folder, website, email, sponsor host, maintainer
    local folder=$1
    declare -A expected=([website]=$2 [email]=$3 [host]=$4 [maintainer]=$5)
    local what="row $rows"
    printf '#include <cstdio>\n#include <cstring>\n#include "build_settings.h"\nint main(int, char** argv) {
    const char* const names[] = {"KESTRUNE_CONTACT_WEBSITE", "KESTRUNE_CONTACT_EMAIL", "KESTRUNE_SPONSOR_HOST"};
    const char* const values[] = {KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL, KESTRUNE_SPONSOR_HOST};
    for (int i = 0; i < 3; ++i) if (std::strcmp(argv[1], names[i]) == 0) return std::puts(values[i]) < 0;
    return 1;
}\n' >"$folder/show_settings.cpp"
    c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$folder/generated" "$folder/show_settings.cpp" \
        -o "$folder/show_settings" 2>"$folder/show_settings.log" ||
        fail "$what: the generated header does not compile: $(head -5 "$folder/show_settings.log")"

    local packaging=$folder/packaging
    local metainfo=$packaging/org.kestrune.Kestrune.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$folder/appstream.log" 2>&1 ||
        fail "$what: metainfo: $(cat "$folder/appstream.log")"
    local screenshot site=${2%%[?#]*}
    screenshot=$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("screenshots/screenshot/image").text)' "$metainfo" 2>&1)
    check_equal "$what: metainfo screenshot" "$screenshot" "${site%/}/screenshots/main-window.png"

    # Rendered wide, so that each address stays on its line, and at 80
    # columns, where the longest must still break without a warning.
    for page in kestrune kestrune-levels; do
        local warnings width
        for width in 300 80; do
            warnings=$(LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -l "$packaging/$page.1.gz" 2>&1 >"$folder/$page.1.$width.txt")
            [ -z "$warnings" ] || fail "$what: $page(1) at $width columns warns: $warnings"
        done
        mv "$folder/$page.1.300.txt" "$folder/$page.1.txt"
    done

    local line value file item
    for line in "${landing[@]}"; do
        read -r value file item <<<"$line"
        check_equal "$what: $value in $file ($item)" "$(read_back "$folder" "$file" "$item")" "${expected[$value]}"
    done
}

# Every file the release date lands in, with another date in the changelog
# of a copy of the sources.
check_release_date() {
    rows=$((rows + 1))
    local copy=$work/other-date-source folder=$work/other-date
    mkdir -p "$copy"
    tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
    sed -i '0,/^ -- /s/^\( -- .*>  \).*$/\1Tue, 29 Feb 2028 00:00:00 +0000/' "$copy/debian/changelog"
    cmake -S "$copy" -B "$folder" -DKESTRUNE_BUILD_TESTS=OFF -DKESTRUNE_BUILD_BENCHMARKS=OFF >"$folder.log" 2>&1 ||
        { fail "row $rows: another release date was refused: $(grep -A3 'CMake Error' "$folder.log")"; return; }
    cmake --build "$folder" --target kestrune_package_files >"$folder/build.log" 2>&1 || { fail "row $rows does not build"; return; }
    local page
    for page in kestrune kestrune-levels; do
        check_equal "row $rows: $page(1) date" "$(sed -n 's/^\.TH [^ ]* 1 \([^ ]*\) .*/\1/p' "$folder/packaging/$page.1")" 2028-02-29
    done
    check_equal "row $rows: metainfo release" \
        "$(python3 -c 'import sys, xml.etree.ElementTree as ET
print(ET.parse(sys.argv[1]).getroot().find("releases/release").get("date"))' "$folder/packaging/org.kestrune.Kestrune.metainfo.xml")" 2028-02-29
    check_equal "row $rows: changelog date" "$(zcat "$folder/packaging/changelog.gz" | dpkg-parsechangelog -l - -S Date)" \
        "Tue, 29 Feb 2028 00:00:00 +0000"
    grep -q '^  set(ENV{SOURCE_DATE_EPOCH} 1835395200)$' "$folder/packaging/cpack_options.cmake" ||
        fail "row $rows: the package's files are not dated the release day: $(cat "$folder/packaging/cpack_options.cmake")"
    # A day that names the wrong weekday, and a changelog another version
    # than project()'s, are refused.
    sed -i '0,/^ -- /s/Tue, 29 Feb/Wed, 29 Feb/' "$copy/debian/changelog"
    cmake -S "$copy" -B "$folder" >"$folder.log" 2>&1 && fail "row $rows: a Wednesday 29 February 2028 was accepted"
    grep -q "it was a Tue" "$folder.log" || fail "row $rows: the wrong weekday gave: $(grep -A3 'CMake Error' "$folder.log")"
    sed -i '0,/^ -- /s/Wed, 29 Feb/Tue, 29 Feb/; 1s/(\([^)]*\))/(\1.1)/' "$copy/debian/changelog"
    cmake -S "$copy" -B "$folder" >"$folder.log" 2>&1 && fail "row $rows: a changelog of another version was accepted"
    grep -q "project() says" "$folder.log" || fail "row $rows: another version gave: $(grep -A3 'CMake Error' "$folder.log")"
}

# The text the window's Help command shows, from the printer built with
# the same settings.
check_help_text() {  # folder, website, email
    local printed
    printed=$("$1/tests/help_box_text" 2>&1 | tr -d '\r') || fail "help_box_text: $printed"
    grep -qxF " Website : $2 " <<<"$printed" || fail "row $rows: the Help box shows: $(tail -2 <<<"$printed")"
    grep -qxF " Email : $3" <<<"$printed" || fail "row $rows: the Help box shows: $(tail -2 <<<"$printed")"
}

ordinary() {  # full|files, then NAME=VALUE settings
    local extent=$1 setting; shift
    rows=$((rows + 1))
    local folder=$work/ordinary-$rows
    declare -A value=(
        [KESTRUNE_CONTACT_WEBSITE]=https://kestrune.example.org
        [KESTRUNE_CONTACT_EMAIL]=support@kestrune.example.org
        [KESTRUNE_SPONSOR_HOST]=www.corvell-markets.example.com
        [KESTRUNE_MAINTAINER]=""
    )
    for setting in "$@"; do value[${setting%%=*}]=${setting#*=}; done
    local maintainer=${value[KESTRUNE_MAINTAINER]:-"Kestrune developers <${value[KESTRUNE_CONTACT_EMAIL]}>"}
    local tests=OFF targets=(kestrune_package_files)
    [ "$extent" = full ] && tests=ON targets+=(help_box_text)
    configure "$folder" KESTRUNE_BUILD_TESTS=$tests "$@" ||
        { fail "row $rows ($*) was refused: $(grep -A3 'CMake Error' "$folder.log")"; return; }
    cmake --build "$folder" --parallel "$(nproc)" --target "${targets[@]}" >"$folder/build.log" 2>&1 ||
        { fail "row $rows does not build: $(grep -m5 -E 'error|Error' "$folder/build.log")"; return; }
    check_landed "$folder" "${value[KESTRUNE_CONTACT_WEBSITE]}" "${value[KESTRUNE_CONTACT_EMAIL]}" \
        "${value[KESTRUNE_SPONSOR_HOST]}" "$maintainer"
    [ "$extent" = full ] || return
    check_help_text "$folder" "${value[KESTRUNE_CONTACT_WEBSITE]}" "${value[KESTRUNE_CONTACT_EMAIL]}"
}

refused() {  # setting, value, what it shows
    local setting=$1 value=$2
    rows=$((rows + 1))
    local folder=$work/refused-$rows
    if configure "$folder" "$setting=$value"; then
        fail "row $rows: $setting=$(printf '%q' "$value") ($3) was accepted"
        return
    fi
    local errors
    errors=$(grep -c 'CMake Error' "$folder.log")
    [ "$errors" -eq 1 ] && grep -q "^  $setting must be" "$folder.log" ||
        fail "row $rows: $setting=$(printf '%q' "$value") ($3) failed with: $(cat "$folder.log")"
    [ ! -e "$folder/generated/build_settings.h" ] || fail "row $rows: the header was generated"
}

label63=$(printf 'a%.0s' $(seq 63))
# A local part of 64 characters, every kind of character it may hold.
local64="x!#\$%&*/=?^_{|}~-y.$(printf 'b%.0s' $(seq 45))"
# 253 characters: three labels of 63, one of 61.
host253="$label63.$label63.$label63.$(printf 'c%.0s' $(seq 61))"
# 254 characters, and 255: a local part of 64 and a host of 189 or 190.
email254="$local64@$label63.$label63.$(printf 'd%.0s' $(seq 61))"
email255="${email254}d"
# 255 characters, no run of more than 63 without a place to break.
website255="https://example.org/$label63/$label63/$label63/$(printf 'e%.0s' $(seq 43))"

# What CPack or a shell would expand comes out as typed.
ordinary full 'KESTRUNE_CONTACT_WEBSITE=https://kestrune.example.org/help/?lang=en&topic=levels#contact' \
    'KESTRUNE_CONTACT_EMAIL=$ENV{HOME}a@example.org'
ordinary files 'KESTRUNE_CONTACT_EMAIL=${X}@example.org' \
    'KESTRUNE_MAINTAINER=Jane Q. Public <${CPACK_PACKAGE_NAME}@example.org>'
ordinary files 'KESTRUNE_CONTACT_WEBSITE=https://example.org/$HOME/$(id)/a&b' 'KESTRUNE_CONTACT_EMAIL=a&b@example.org'
ordinary files 'KESTRUNE_CONTACT_EMAIL=~^{|}@example.org'
ordinary files 'KESTRUNE_CONTACT_WEBSITE=http://mirror.example.net:8080/~kestrune/' \
    'KESTRUNE_CONTACT_EMAIL=first.last-name@mail.example.co.uk' \
    'KESTRUNE_MAINTAINER=Jane Q. Public <jane.public+deb@example.org>' \
    'KESTRUNE_SPONSOR_HOST=partners.corvell-markets.example.com'
ordinary files 'KESTRUNE_CONTACT_WEBSITE=https://example.org:65535/a%20b/(beta)/*!$,=:@/?q=1&r=2' \
    "KESTRUNE_CONTACT_EMAIL=$local64@example.org" \
    "KESTRUNE_SPONSOR_HOST=$host253"
# The longest of each: they still render on 80 columns.
ordinary files "KESTRUNE_CONTACT_WEBSITE=$website255" "KESTRUNE_CONTACT_EMAIL=$email254"
check_release_date

refused KESTRUNE_SPONSOR_HOST 'evil.example;x' "a list separator"
refused KESTRUNE_SPONSOR_HOST 'a;b.example.com' "a list separator"
refused KESTRUNE_SPONSOR_HOST 'https://www.example.com' "a scheme"
refused KESTRUNE_SPONSOR_HOST 'www.example.com:8080' "a port"
refused KESTRUNE_SPONSOR_HOST 'www.example.com/x' "a path"
refused KESTRUNE_SPONSOR_HOST '-www.example.com' "a leading hyphen"
refused KESTRUNE_SPONSOR_HOST "${label63}a.example.com" "a label of 64"
refused KESTRUNE_SPONSOR_HOST "${host253}c" "254 characters"
# CMake itself drops a CR at the very end of a -D value; inside, it stays.
refused KESTRUNE_SPONSOR_HOST $'www.example\r.com' "a CR"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/a;b' "a list separator"
refused KESTRUNE_CONTACT_WEBSITE $'https://example.org/\ra' "a CR"
refused KESTRUNE_CONTACT_WEBSITE $'https://example.org/\nX-Evil: 1' "an LF"
refused KESTRUNE_CONTACT_WEBSITE $'https://example.org/\ta' "a tab"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/"onclick=x' "a double quote"
refused KESTRUNE_CONTACT_WEBSITE "https://example.org/it's" "a single quote"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/<script>' "a '<'"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/a\b' "a backslash"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/a b' "a space"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org/%zz' "a broken escape"
refused KESTRUNE_CONTACT_WEBSITE 'javascript:alert(1)' "a script address"
refused KESTRUNE_CONTACT_WEBSITE 'ftp://example.org/' "another scheme"
refused KESTRUNE_CONTACT_WEBSITE 'kestrune.example.org' "no scheme"
refused KESTRUNE_CONTACT_WEBSITE 'https://user@example.org/' "credentials"
refused KESTRUNE_CONTACT_WEBSITE 'https://example.org:65536/' "a port past 65535"
refused KESTRUNE_CONTACT_WEBSITE "${website255}e" "256 characters"
refused KESTRUNE_CONTACT_WEBSITE "https://example.org/${label63}e" "a run of 64 characters"
refused KESTRUNE_CONTACT_WEBSITE "https://example.org/$(printf 'f%.0s' $(seq 5000))" "5000 characters"
refused KESTRUNE_CONTACT_EMAIL $'support\r@example.org' "a CR"
refused KESTRUNE_CONTACT_EMAIL $'support@example.org\nBcc: x@example.org' "an LF"
refused KESTRUNE_CONTACT_EMAIL '"support"@example.org' "double quotes"
refused KESTRUNE_CONTACT_EMAIL '<support@example.org>' "angle brackets"
refused KESTRUNE_CONTACT_EMAIL 'support@example.org;x@example.org' "a list separator"
refused KESTRUNE_CONTACT_EMAIL 'support' "no domain"
refused KESTRUNE_CONTACT_EMAIL "${local64}b@example.org" "a local part of 65"
refused KESTRUNE_CONTACT_EMAIL "$email255" "255 characters"
refused KESTRUNE_MAINTAINER 'support@example.org' "no name"
refused KESTRUNE_MAINTAINER 'Kestrune "dev" <support@example.org>' "quotes"
refused KESTRUNE_MAINTAINER 'Kestrune <a@example.org>; Evil <e@example.org>' "two addresses"
refused KESTRUNE_MAINTAINER $'Kestrune developers\r <support@example.org>' "a CR"

if [ "$failures" -eq 0 ]; then echo "build settings: $texts escaped texts, $rows rows, all checks passed"; fi
exit $((failures > 0))
