#!/usr/bin/env bash
# The build settings: the escapers on their own, then values ordinary and
# hostile, each configured in a scratch folder of its own. Ordinary values configure and come out intact in every
# file they land in: the C++ header (compiled), the metainfo (validated and
# parsed), the manual pages (rendered), the copyright file and the changelog;
# the first row builds and packages the program, and its Help command shows
# the values. Hostile values are refused by the configure with one message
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

# What each file made from the settings shows of them, against the values.
check_landed() {  # folder, website, email, sponsor host, maintainer
    local folder=$1 website=$2 email=$3 host=$4 maintainer=$5
    local what="row $rows"
    printf '#include <cstdio>\n#include "build_settings.h"\nint main() { std::printf("%%s\\n%%s\\n%%s\\n", KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL, KESTRUNE_SPONSOR_HOST); }\n' \
        >"$folder/show_settings.cpp"
    if c++ -std=c++20 -Wall -Wextra -Wpedantic -Werror -I"$folder/generated" "$folder/show_settings.cpp" \
        -o "$folder/show_settings" 2>"$folder/show_settings.log"; then
        check_equal "$what: C++ header" "$("$folder/show_settings")" "$website"$'\n'"$email"$'\n'"$host"
    else
        fail "$what: the generated header does not compile: $(head -5 "$folder/show_settings.log")"
    fi

    local packaging=$folder/packaging
    local metainfo=$packaging/org.kestrune.Kestrune.metainfo.xml
    appstreamcli validate --no-net "$metainfo" >"$folder/appstream.log" 2>&1 ||
        fail "$what: metainfo: $(cat "$folder/appstream.log")"
    local urls
    urls=$(python3 -c 'import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(root.find("url[@type=\"homepage\"]").text)
print(root.find("screenshots/screenshot/image").text)' "$metainfo" 2>&1)
    local site=${website%%[?#]*}
    check_equal "$what: metainfo addresses" "$urls" "$website"$'\n'"${site%/}/screenshots/main-window.png"

    for page in kestrune kestrune-levels; do
        local warnings
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=300 man --warnings -l "$packaging/$page.1.gz" 2>&1 >"$folder/$page.1.txt")
        [ -z "$warnings" ] || fail "$what: $page(1) warnings: $warnings"
    done
    grep -qxF "       Web site: $website" "$folder/kestrune.1.txt" ||
        fail "$what: kestrune(1) shows the website as: $(grep 'Web site' "$folder/kestrune.1.txt")"
    grep -qxF "       E-mail: $email" "$folder/kestrune.1.txt" ||
        fail "$what: kestrune(1) shows the e-mail address as: $(grep 'E-mail:' "$folder/kestrune.1.txt")"

    grep -qxF "Upstream-Contact: $maintainer" "$packaging/copyright" || fail "$what: copyright contact"
    grep -qxF "Source: $website" "$packaging/copyright" || fail "$what: copyright source"
    check_equal "$what: changelog maintainer" \
        "$(zcat "$packaging/changelog.gz" | dpkg-parsechangelog -l - -S Maintainer 2>&1)" "$maintainer"
}

# The text the window's Help command shows, from the printer built with
# the same settings.
check_help_text() {  # folder, website, email
    local printed
    printed=$(QT_QPA_PLATFORM=offscreen "$1/tests/help_box_text" 2>&1 | tr -d '\r') || fail "help_box_text: $printed"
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
    [ "$extent" = full ] && tests=ON targets+=(kestrune kestrune-levels help_box_text)
    configure "$folder" KESTRUNE_BUILD_TESTS=$tests "$@" ||
        { fail "row $rows ($*) was refused: $(grep -A3 'CMake Error' "$folder.log")"; return; }
    cmake --build "$folder" --parallel "$(nproc)" --target "${targets[@]}" >"$folder/build.log" 2>&1 ||
        { fail "row $rows does not build: $(grep -m5 -E 'error|Error' "$folder/build.log")"; return; }
    check_landed "$folder" "${value[KESTRUNE_CONTACT_WEBSITE]}" "${value[KESTRUNE_CONTACT_EMAIL]}" \
        "${value[KESTRUNE_SPONSOR_HOST]}" "$maintainer"
    [ "$extent" = full ] || return
    check_help_text "$folder" "${value[KESTRUNE_CONTACT_WEBSITE]}" "${value[KESTRUNE_CONTACT_EMAIL]}"
    (cd "$folder" && cpack -G DEB >"$folder/cpack.log" 2>&1) || { fail "row $rows: cpack: $(tail -5 "$folder/cpack.log")"; return; }
    local package
    package=$(ls "$folder"/kestrune_*.deb)
    check_equal "row $rows: Maintainer" "$(dpkg-deb -f "$package" Maintainer)" "$maintainer"
    check_equal "row $rows: Homepage" "$(dpkg-deb -f "$package" Homepage)" "${value[KESTRUNE_CONTACT_WEBSITE]}"
    lintian --fail-on none "$package" 2>&1 | grep -E '^[EW]: ' && fail "row $rows: lintian reports the above"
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

ordinary full 'KESTRUNE_CONTACT_WEBSITE=https://kestrune.example.org/help/?lang=en&topic=levels#contact' \
    'KESTRUNE_CONTACT_EMAIL=kestrune+support@example.org'
ordinary files 'KESTRUNE_CONTACT_WEBSITE=http://mirror.example.net:8080/~kestrune/' \
    'KESTRUNE_CONTACT_EMAIL=first.last-name@mail.example.co.uk' \
    'KESTRUNE_MAINTAINER=Jane Q. Public <jane.public+deb@example.org>' \
    'KESTRUNE_SPONSOR_HOST=partners.corvell-markets.example.com'
ordinary files 'KESTRUNE_CONTACT_WEBSITE=https://example.org:65535/a%20b/(beta)/*!$,=:@/?q=1&r=2' \
    "KESTRUNE_CONTACT_EMAIL=$local64@example.org" \
    "KESTRUNE_SPONSOR_HOST=$host253"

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
refused KESTRUNE_CONTACT_EMAIL $'support\r@example.org' "a CR"
refused KESTRUNE_CONTACT_EMAIL $'support@example.org\nBcc: x@example.org' "an LF"
refused KESTRUNE_CONTACT_EMAIL '"support"@example.org' "double quotes"
refused KESTRUNE_CONTACT_EMAIL '<support@example.org>' "angle brackets"
refused KESTRUNE_CONTACT_EMAIL 'support@example.org;x@example.org' "a list separator"
refused KESTRUNE_CONTACT_EMAIL 'support' "no domain"
refused KESTRUNE_CONTACT_EMAIL "${local64}b@example.org" "a local part of 65"
refused KESTRUNE_MAINTAINER 'support@example.org' "no name"
refused KESTRUNE_MAINTAINER 'Kestrune "dev" <support@example.org>' "quotes"
refused KESTRUNE_MAINTAINER 'Kestrune <a@example.org>; Evil <e@example.org>' "two addresses"
refused KESTRUNE_MAINTAINER $'Kestrune developers\r <support@example.org>' "a CR"

if [ "$failures" -eq 0 ]; then echo "build settings: $texts escaped texts, $rows rows, all checks passed"; fi
exit $((failures > 0))
