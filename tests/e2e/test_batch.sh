#!/usr/bin/env bash
# End to end: the roll-out kit as a startup script runs it, the launchers under Wine's cmd.exe and KovalithFleet.exe behind them, several "PCs" reporting into one folder.
# The summary names the zone of its times: this PC's is UTC, whatever the caller's.
export TZ=UTC
. "$(dirname "$0")/lib.sh"
e2e_start
share=$WINEPREFIX/drive_c/share
local_copy="$WINEPREFIX/drive_c/Program Files/Kovalith/Kovalith.exe"
reports=$WINEPREFIX/drive_c/reports
mkdir -p "$share" "$WINEPREFIX/drive_c/callers"
cp "$KOVALITH" "$KOVALITH_BUILD/KovalithFleet.exe" "$KOVALITH_ROOT/examples/lock-usb.bat" "$KOVALITH_ROOT/examples/usb-report.bat" "$share/"
# A server's shares as Wine reaches UNC paths: \\server\usb-report is a share's root.
mkdir -p "$WINEPREFIX/dosdevices/unc/server"
ln -sfn "$reports" "$WINEPREFIX/dosdevices/unc/server/usb-report"
KIT=1.0.0.9

# as_pc NAME COMMAND-LINE: runs one line of a batch file on the "PC" of that name (the name
# Windows gives GetComputerName, set in the registry as Windows keeps it); the batch is run by
# cmd /c, which keeps its exit status. Sets RC, and OUT: the lines said, joined by "|".
# The name is set only when it changes: the last one set is kept in a file, so that a call in a
# subshell counts too.
as_pc() {
  if [ "$(cat "$TMP/computer-name" 2>/dev/null)" != "$1" ]; then
    rm -f "$TMP/computer-name"
    ui computername "$1" && printf '%s' "$1" >"$TMP/computer-name"
  fi
  # A batch file is read in the system's code page, as a startup script's is.
  printf '@echo off\r\ncmd /c %s\r\nexit /b %%errorlevel%%\r\n' "$2" | iconv -f UTF-8 -t CP932 >"$WINEPREFIX/drive_c/callers/run.bat"
  wine_run cmd /c 'C:\callers\run.bat' >"$TMP/out"
  RC=$?
  # The line that says the program folder went aside is set apart, in MOVED (see kit_lines).
  MOVED=$(tr -d '\r' <"$TMP/out" | LC_ALL=C grep -a -E 'Kovalith\.[0-9a-f]{8}\.[0-9a-f]{8}\.old' | paste -sd '|')
  OUT=$(kit_lines "$TMP/out")
}
# Wine's token is never LocalSystem's: the kit runs as the guides tell an administrator to run it
# by hand on one PC, with /BYHAND first (hand_typed runs it without).
lock_usb() { as_pc "${PC:-PC-A}" "C:\\share\\lock-usb.bat /BYHAND $*"; }
summary() { as_pc ADMIN "C:\\share\\usb-report.bat $*"; }
# A report, and the summary's lines, with the time of the run as TIME: it is the PC's clock.
TIME_RE='[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}'
# A report without the four fields of the PC's records (records_of gives those, its times as TIME),
# nor DEVICE (the prefixes' USBSTOR is stopped: "not in use" where locked).
report_of() { report_file "$reports/$1.txt"; }
report_file() {
  tr -d '\r' <"$1" | LC_ALL=C awk -F';' -v OFS=';' 'NF == 16 { print $1,$2,$3,$4,$5,$6,$7,$8,$9,$16; next } { print }' |
    sed -E "s#;$TIME_RE;#;TIME;#"
}
records_of() { tr -d '\r' <"$reports/$1.txt" | LC_ALL=C cut -d';' -f10-13 | sed -E "s#$TIME_RE#TIME#g"; }
# The summary speaks the system's language: Japanese here, code page 932, as on a Japanese Windows
# (sj, lib.sh). Its lines are compared as the console shows them, in code page 932 bytes, a column a byte.
pad() { local text; text=$(sj "$1"); LC_ALL=C printf "%-${2}s" "$text"; }
# The console's lines as one line each: a line four blanks in (no more: a long name's row stands
# sixteen in) goes on the one before it (a row's note, the last line's groups past 80 columns),
# after a blank, or right after 、 or 。 (0x81 0x41, 0x81 0x42), where the summary broke it.
joined_out() {
  tr -d '\r' <"$TMP/out" | LC_ALL=C perl -0777 -pe 's/(\x81[\x41\x42])\n    (?! )/$1/g; s/\n    (?! )/ /g'
}
# The summary's lines without the rows' notes (who unlocked; notes gives those, in UTF-8, their
# times as TIME). A row's note follows its first time.
# The first line, which names the zone, is left out (zone_line checks it).
summary_lines() { joined_out | sed 1d | LC_ALL=C sed -E "s#($TIME_RE) +[^ ].*\$#\1#; s#$TIME_RE\$#TIME#"; }
zone_line() { tr -d '\r' <"$TMP/out" | head -n 1; }
# The same rows without the group's mark (after the name's 16 columns), for a check of the state.
unmarked() { summary_lines | LC_ALL=C sed -E 's/^(.{16})\[.\] /\1/'; }
notes() {
  joined_out | iconv -f CP932 -t UTF-8 | perl -ne 'print "$1\n" if m#^.*?\d{4}/\d\d/\d\d \d\d:\d\d:\d\d +(\S.*)$#' |
    sed -E "s#$TIME_RE#TIME#g"
}
# row NAME MARK STATE LOCK CHECK AT-START PASSWORD AGE REPORTED: a row as the summary prints it,
# the words in UTF-8, MARK its group's ([X] for X); the state's column is STATE_WIDTH wide (a row
# "レポートなし" widens it). The state at the start and the password are the CSV's and the page's
# (the console's row fits 80 columns): given, for the reader, not shown.
row() {
  printf '%s' "$(pad "$1" 16)[$2] $(pad "$3" "${STATE_WIDTH:-11}")$(pad "$4" 7)$(pad "$5" 5)$(pad "$8" 5)$(sj "$9")"
}
header() {
  printf '%s' "$(pad PC 20)$(pad 状態 11)$(pad ロック 7)$(pad 確認 5)$(pad 経過 5)$(sj 'レポート日時')"
}
# counts NOT-LOCKED NO-REPORT STILL-LOCKED UNKNOWN OTHER FOUND LOCKED STALE [NOT-LISTED]: the last line,
# a count a group; none locked with a USB storage device in use (the prefixes' USBSTOR is stopped),
# none unlocked by /UNLOCK as asked (no summary here follows an /UNLOCK that opened a PC).
counts() {
  local line="[X] ロックされていない $1台、[-] レポートなし $2台、[!] /UNLOCK 後もロック中 $3台、[U] ロック中（使用中の装置あり） 0台、[?] 不明 $4台、[*] 別のパスワードでロック $5台、[+] 起動時に解除されていた $6台、[=] /UNLOCK で解除済み 0台、[~] 時間指定で解除中 0台、[o] ロック中 $7台（計 $(($1 + $2 + $3 + $4 + $5 + $6 + $7))台）。古いレポート $8台"
  [ $# -ge 9 ] && line+="、一覧にない $9台"
  sj "$line。"
}
L=ロック中 N=解除中 GIVEN=一致
SUMMARY_USAGE='使い方: usb-report.bat レポートフォルダ [/DAYS:日数] [/CSV:ファイル] [/EXPECT:ファイル] [/HTML:ファイル] [/HISTORY:ファイル]'
fresh_reports() { rm -rf "$reports" && mkdir -p "$reports"; }
# The start-up run's usage in the system's language, as the summary's: the prefixes are Japanese (code page 932).
USAGE=$(sj '使い方: lock-usb.bat [/UNLOCK] パスワード [レポートフォルダ]|        lock-usb.bat /UNLOCK:分 パスワード [レポートフォルダ]|          （1～1440 分間解除し、その後自動でロックに戻します）|        lock-usb.bat /CHANGE 古いパスワード 新しいパスワード [レポートフォルダ]|パスワードは /PASSFILE:ファイル でも指定できます（パスワードを1行で書いたファイル。ポリシーに書かずに済みます）。|空白や & ^ ! ( ) < > | を含むパスワードはダブルクォートで囲みます。ダブルクォートを含むパスワードは使えません。|コマンドラインでは、- / ? で始まるパスワードは使えません（全角の － ／ ？ や ー ・ で始まるものも同じです。/PASSFILE: のファイルなら使えます）。|レポートフォルダはフル パスで指定します（例: \\server\usb-report）。|スタートアップ スクリプト（SYSTEM）としてではなく手動で実行するときは、最初に /BYHAND を付けます（/UNLOCK:分 には不要です）。')

locks_from_a_local_copy() {
  # Whatever was left in the program's folder (a DLL Windows would load into Kovalith from its own
  # folder first, a half copy) is gone before the copy runs.
  mkdir -p "$WINEPREFIX/drive_c/Program Files/Kovalith"
  cp "$WINEPREFIX/drive_c/windows/system32/version.dll" "$WINEPREFIX/drive_c/Program Files/Kovalith/version.dll"
  printf 'x' >"$WINEPREFIX/drive_c/Program Files/Kovalith/Kovalith.exe.1.tmp"
  lock_usb secret
  check "locks: status" "$RC" 0
  check "locks: what it says" "$OUT" "$(sj 'USB大容量記憶装置はロック中です。')"
  # The folder no kit made went aside, untouched, and the run named it.
  local aside
  aside=$(printf '%s' "$MOVED" | LC_ALL=C grep -a -o -E 'Kovalith\.[0-9a-f]{8}\.[0-9a-f]{8}\.old' | head -n 1)
  check "another's folder: moved aside, and said" "$MOVED" \
    "$(sj "C:\\Program Files\\Kovalith は管理者だけが変更できるフォルダではなかったため、C:\\Program Files\\$aside に移して作り直しました。C:\\Program Files\\$aside は確認してから削除してください。")"
  check "... what it held, left as it was" "$(ls "$WINEPREFIX/drive_c/Program Files/$aside" | sort | paste -sd ' ')" \
    "Kovalith.exe.1.tmp version.dll"
  check "locks: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x4"
  check "locks: password" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex secret)"
  check "the local copy is the share's" "$(cmp "$share/Kovalith.exe" "$local_copy" && echo same)" same
  check "no file of the copy's left over" "$(ls "$WINEPREFIX/drive_c/Program Files/Kovalith")" Kovalith.exe
  check "the event source names the local copy" \
    "$(wine_run reg query "$EVENT_SOURCE_KEY" /v EventMessageFile | tr -d '\r' | sed -n 's/.*REG_EXPAND_SZ *//p')" \
    'C:\Program Files\Kovalith\Kovalith.exe'

  lock_usb other
  check "already locked under another: still locked, and said" "$RC $OUT" \
    "0 $(sj 'USB大容量記憶装置はロック中です。|指定したパスワードとは別のパスワードでロックされています。')"
  check "already locked: keeps the first password" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex secret)"

  # Another program of the same size and the same minute on the share: it still reaches the PC.
  local stamp
  stamp=$(stat -c %y "$local_copy")
  cp "$local_copy" "$TMP/kept.exe"
  printf 'X' | dd of="$share/Kovalith.exe" bs=1 seek=1000 conv=notrunc 2>/dev/null
  touch -d "$stamp" "$share/Kovalith.exe"
  check "the share's program differs, same size" "$(stat -c %s "$share/Kovalith.exe")" "$(stat -c %s "$TMP/kept.exe")"
  lock_usb secret
  check "a changed program of the same size and minute: copied" \
    "$(cmp "$share/Kovalith.exe" "$local_copy" >/dev/null && echo same)" same
  cp "$KOVALITH" "$share/Kovalith.exe"
}

# The arguments: none, or more than the kit takes (a password that cmd.exe split at a blank), or
# a folder that is no full path: the usage text and 5, and nothing locked. A comma, a semicolon
# or an equals sign no longer splits: %* passes the line on as it stands, and the program reads it.
usage() {
  local args
  for args in 'a b c' 'pass word' 'pass C:' '/UNLOCK' '/UNLOCK a b c' '/CHANGE old' '/CHANGE a b c d'; do
    reset_state
    lock_usb "$args"
    check "[$args]: status and usage" "$RC $OUT" "5 $USAGE"
    check "[$args]: nothing written" "$(reg_value "$USBSTOR" start) $(pass_bytes || echo missing)" "REG_DWORD 0x3 missing"
  done
  local password
  for password in 'a,b' 'a;b' 'a=b' 'p,q\r' 'secret\'; do
    reset_state
    lock_usb "$password C:\\reports"
    check "[$password] unquoted: locked under the whole of it" "$RC $(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" \
      "0 $(scramble_hex "$password")"
  done
}

# Passwords that cmd.exe treats specially, given in double quotes: each reaches Kovalith unchanged.
special_characters() {
  local password
  for password in 'pass word' 'a&b' 'c^d' 'g!h' ' a&b^c!d ' 'a,b;c=d' 'x<y>z|w' '(p)'; do
    reset_state
    lock_usb "\"$password\""
    check "[$password]: status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
    check "[$password]: stored unchanged" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex "$password")"
    run_k "/U:$password"
    check "[$password]: unlocks with itself" "$RC $(reg_value "$USBSTOR" start)" "0 REG_DWORD 0x3"
  done
}

# Three PCs report into one folder, a share's root: one locks, one was locked already, one has no
# USB storage driver yet (no USBSTOR key). The summary lists the one not locked first and counts them.
reports_and_summary() {
  fresh_reports
  PC=PC-A lock_usb secret '\\server\usb-report'
  check "PC-A: status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
  check "PC-A's report: found not locked at its start" "$(report_of PC-A)" "PC-A;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  # A report file of PC-B's under another case (an earlier kit's): it gives way to PC-B's own name.
  printf 'PC-B;Sat 12/12/2026  9:05:01.23;locked;0;4;locked\r\n' >"$reports/pc-b.txt"
  PC=PC-B lock_usb secret '\\server\usb-report'
  check "PC-B: status" "$RC" 0
  check "PC-B's report" "$(report_of PC-B)" "PC-B;TIME;locked;0;4;locked;given;lock;local;$KIT"
  wine_run reg delete "$USBSTOR" /f >/dev/null
  PC=PC-C lock_usb secret '\\server\usb-report'
  check "PC-C without the driver: status" "$RC" 2
  check "PC-C without the driver: what it says" "$OUT" "$(sj 'USB大容量記憶装置はロックされていません（終了コード 2）。')"
  check "reports: one file per PC" "$(ls "$reports" | paste -sd ' ')" "PC-A.txt PC-B.txt PC-C.txt"
  check "PC-C's report" "$(report_of PC-C)" "PC-C;TIME;not locked;2;3;not locked;-;lock;local;$KIT"
  check "a report is one line" "$(wc -l <"$reports/PC-A.txt")" 1

  # The oldest report first within each group: PC-B reported before PC-A.
  touch -d '10 days ago' "$reports/PC-B.txt"
  touch -d '9 days ago' "$reports/PC-A.txt"
  summary '\\server\usb-report /DAYS:3650'
  check "summary: status (one not locked)" "$RC" 1
  check "summary: table" "$(summary_lines | paste -sd '|')" \
    "$(header)|$(row PC-C X $N 2 3 $N - - TIME)|$(row PC-A + $L 0 4 $N $GIVEN - TIME)|$(row PC-B o $L 0 4 $L $GIVEN - TIME)|$(counts 1 0 0 0 0 1 1 0)"
  check "summary: the zone, above the table" "$(zone_line)" "$(sj '日時はすべてこのPCのタイム ゾーン（UTC+00:00）で表示しています。')"

  # PC-C gets its driver and locks at its next start: its report is replaced, not added to.
  reg_set_start 3
  PC=PC-C lock_usb secret '\\server\usb-report'
  check "PC-C's report replaced" "$(report_of PC-C)" "PC-C;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  PC=PC-A lock_usb secret '\\server\usb-report'
  PC=PC-C lock_usb secret '\\server\usb-report'
  summary 'C:\reports /DAYS:3650'
  check "summary: all locked" "$RC $(summary_lines | tail -n 1)" "0 $(counts 0 0 0 0 0 0 3 0)"
  check "summary: oldest first within a group" "$(summary_lines | sed -n '2,4p' | cut -d' ' -f1 | paste -sd ' ')" \
    "PC-B PC-A PC-C"
  # A report older than the days given is stale, and the status says so.
  summary 'C:\reports'
  check "summary: stale reports" "$RC $(summary_lines | sed -n 2p) $(summary_lines | tail -n 1)" \
    "3 $(row PC-B o $L 0 4 $L $GIVEN 古い TIME) $(counts 0 0 0 0 0 0 3 1)"
  summary 'C:\reports /DAYS:3650 /CSV:C:\fleet.csv'
  check "the CSV for a spreadsheet, in the summary's words" "$(iconv -f CP932 -t UTF-8 "$WINEPREFIX/drive_c/fleet.csv" |
    sed -E "s#$TIME_RE#TIME#" | head -n 2 | tr -d '\r' | sed '2s/^\(\([^,]*,\)\{8\}[^,]*\),.*/\1/' | paste -sd '|')" \
    'PC,グループ,状態,ロック,確認,起動時,パスワード,経過,レポート日時 (UTC+00:00),PCの時計,解除したアカウント,解除日時 (UTC+00:00),解除方法,ロック日時 (UTC+00:00),一覧,備考|"PC-B","ロック中","ロック中","0","4","ロック中","一致","-","TIME"'
}

# A report is data: what does not stand exactly as the kit writes it shows as unreadable under
# its whole file name, counts as not locked, and nothing in it runs or reaches the screen.
hostile_and_damaged_reports() {
  fresh_reports
  local ok="2026/12/12 21:35:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;$KIT"
  local -a rows=(
    # file (no .txt) @@ content (printf format) @@ state in the summary
    "PC-OK@@PC-OK;$ok\r\n@@ロック中"
    "PC-OLD@@PC-OLD;Sat 12/12/2026 9:05:01.23;locked;0;4;locked\r\n@@ロック中"
    "PC-AMP@@PC-AMP;2026/12/12 & echo PWNED>C:\\\\pwned1.txt;locked;0;4;locked\r\n@@ロック中"
    "PC-Q@@PC-Q\"&echo PWNED>C:\\\\pwned2.txt&\";$ok\r\n@@読めない"
    "PC-DOT@@PC-DOT;\\\\..\\\\owned.bat;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;$KIT\r\n@@読めない"
    "copy of PC-OK@@PC-OK;$ok\r\n@@読めない"
    "PC-EMPTY@@@@読めない"
    "PC-CUT@@PC-CUT;2026/12/12 21:35:09;locked\r\n@@読めない"
    "PC-TEN@@PC-TEN;$ok;x\r\n@@読めない"
    "PC-WORD@@PC-WORD;2026/12/12 21:35:09;LOCKED!;0;4;locked;given;lock;local;-;-;-;-;not in use;-;$KIT\r\n@@読めない"
    "PC-TWO@@PC-TWO;$ok\r\nPC-TWO;$ok\r\n@@読めない"
    "PC-BOM@@\xef\xbb\xbfPC-BOM;$ok\r\n@@読めない"
    "PC-BLANK@@\r\nPC-BLANK;$ok\r\n@@読めない"
    "PC-CR@@PC-CR;2026/12/12 21:35\r09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;$KIT\r\n@@読めない"
    "PC-COMBO@@PC-COMBO;2026/12/12 21:35:09;locked;0;3;locked;given;lock;local;-;-;-;-;not in use;-;$KIT\r\n@@読めない"
    "PC-STATUS@@PC-STATUS;2026/12/12 21:35:09;locked;4;4;locked;given;lock;local;-;-;-;-;not in use;-;$KIT\r\n@@読めない"
    "aux@@aux;$ok\r\n@@ロック中"
    "com1@@com1;$ok\r\n@@ロック中"
    "%%a@@PC-OK;$ok\r\n@@読めない"
    ";X@@;X;$ok\r\n@@読めない"
    "PC-SEVENTEEN-NAME@@PC-SEVENTEEN-NAME;$ok\r\n@@読めない"
  )
  local row file content state
  for row in "${rows[@]}"; do
    file=${row%%@@*}
    content=${row#*@@}
    content=${content%%@@*}
    # shellcheck disable=SC2059
    printf "$content" >"$reports/$(printf "$file").txt"
  done
  # One PC's file of 4,000 lines costs no more than one report: it is not read.
  for ((i = 0; i < 4000; i++)); do printf 'PC-BIG;%s\r\n' "$ok"; done >"$reports/PC-BIG.txt"
  summary 'C:\reports /DAYS:3650'
  check "hostile: status" "$RC" 1
  check "hostile: nothing ran" "$(ls "$WINEPREFIX/drive_c" | grep -c -i -E 'pwned|owned')" 0
  check "hostile: no control character on the screen" "$(tr -d '\r\n' <"$TMP/out" | LC_ALL=C grep -c '[[:cntrl:]]')" 0
  # The name column is 16 wide, a computer's name and one blank: a longer name (copy of PC-OK.txt,
  # PC-SEVENTEEN-NAME.txt) stands alone on its line, its row on the next with the column blank.
  for row in "${rows[@]}"; do
    file=$(printf "${row%%@@*}")
    state=${row##*@@}
    [ "$state" = 読めない ] && file="$file.txt"
    if [ ${#file} -ge 16 ]; then
      check "[$file]: its name, alone" "$(summary_lines | LC_ALL=C grep -c -x -F -- "$file")" 1
      check "[$file]: its row, next" "$(summary_lines | LC_ALL=C grep -A1 -x -F -- "$file" | tail -n 1 | LC_ALL=C sed -E 's/^(.{16})\[.\] /\1/' | LC_ALL=C grep -c -F -- "$(pad '' 16)$(pad "$state" 11)")" 1
    else
      check "[$file]: its row" "$(unmarked | LC_ALL=C grep -c -F -- "$(pad "$file" 16)$(pad "$state" 11)")" 1
    fi
  done
  check "[PC-BIG]: unreadable" "$(summary_lines | LC_ALL=C grep -c -F -- "$(pad PC-BIG.txt 16)[X] $(pad 読めない 11)")" 1
  check "hostile: the count" "$(summary_lines | tail -n 1)" "$(counts 17 0 0 0 0 0 5 0)"
  check "hostile: the unreadable first, two names on lines of their own" \
    "$(summary_lines | sed -n 2,20p | LC_ALL=C grep -c -F "$(sj 読めない)")" 17
}

# Two summaries at once, of two folders: neither mixes in the other's rows.
two_summaries_at_once() {
  local n
  for n in 1 2; do
    rm -rf "$WINEPREFIX/drive_c/r$n" && mkdir -p "$WINEPREFIX/drive_c/r$n"
    for ((i = 0; i < 150; i++)); do
      printf 'F%s-%03d;2026/12/12 21:35:09;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;%s\r\n' "$n" "$i" "$KIT" >"$WINEPREFIX/drive_c/r$n/F$n-$(printf %03d $i).txt"
    done
  done
  wine_run "$WINEPREFIX/drive_c/share/KovalithFleet.exe" /SUMMARY 'C:\r1' >"$TMP/s1" &
  local first=$!
  wine_run "$WINEPREFIX/drive_c/share/KovalithFleet.exe" /SUMMARY 'C:\r2' >"$TMP/s2"
  wait $first
  check "summary 1: its own rows only" "$(grep -c '^F1-' "$TMP/s1") $(grep -c '^F2-' "$TMP/s1")" "150 0"
  check "summary 2: its own rows only" "$(grep -c '^F2-' "$TMP/s2") $(grep -c '^F1-' "$TMP/s2")" "150 0"
  # Eight pairs of summaries at once into one history: one at a time, no line lost.
  local history="$WINEPREFIX/drive_c/history.csv" pair pids
  rm -f "$history"
  for n in 1 2; do rm -f "$WINEPREFIX/drive_c/r$n/"F$n-0[1-9]*.txt "$WINEPREFIX/drive_c/r$n/"F$n-1*.txt; done
  for ((pair = 0; pair < 8; pair++)); do
    pids=""
    for n in 1 2; do
      wine_run "$WINEPREFIX/drive_c/share/KovalithFleet.exe" /SUMMARY "C:\\r$n" '/HISTORY:C:\history.csv' >/dev/null &
      pids="$pids $!"
    done
    wait $pids
  done
  check "eight pairs at once: sixteen lines and the header" "$(grep -c . "$history") $(ls "$WINEPREFIX/drive_c" | grep -c 'history.csv.')" "17 0"
}

# Computer names as NetBIOS allows them, and a report folder whose path holds & ^ ! ( ) ': they
# survive in the report's name and content, in the summary and in every message.
names_and_paths() {
  local name folder="C:\\R&D ^(1) 'x' !"
  local dir="$WINEPREFIX/drive_c/R&D ^(1) 'x' !"
  mkdir -p "$dir"
  for name in "R&D-PC" "A^B" "WOW!" "(X)" "O'K" "{~}"; do
    reg_set_start 3
    PC=$name lock_usb secret "\"$folder\""
    check "[$name]: status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
    check "[$name]: its report" "$(report_file "$dir/$name.txt" 2>/dev/null)" \
      "$name;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  done
  summary "\"$folder\""
  check "names: the summary's status and count" "$RC $(summary_lines | tail -n 1)" "0 $(counts 0 0 0 0 0 6 0 0)"
  for name in "R&D-PC" "A^B" "WOW!" "(X)" "O'K" "{~}"; do
    check "[$name]: its line in the summary" "$(summary_lines | LC_ALL=C grep -F -x -c -- "$(row "$name" + $L 0 4 $N $GIVEN - TIME)")" 1
  done
  rm -rf "$dir"
  mkdir -p "$dir/R&D-PC.txt"
  PC=R\&D-PC lock_usb secret "\"$folder\""
  check "a message holding the path" "$RC $OUT" \
    "0 $(sj "レポート C:\\R&D ^(1) 'x' !\\R&D-PC.txt を書き込めませんでした。|USB大容量記憶装置はロック中です。")"
  rm -rf "$dir"
}

# No summary without reports; a report folder that can't be written leaves the lock's status.
report_faults() {
  local summary_usage
  summary_usage=$(sj "$SUMMARY_USAGE")
  summary 'C:\nowhere'
  check "summary: no folder" "$RC $OUT" "2 $(sj 'レポート フォルダ C:\nowhere がありません。')"
  # A file given as the folder, with a backslash after it too (Windows' listing then says 123).
  summary 'C:\share\lock-usb.bat'
  check "summary: a file for the folder" "$RC $OUT" "2 $(sj 'C:\share\lock-usb.bat はフォルダではなくファイルです。')"
  summary 'C:\share\lock-usb.bat\'
  check "summary: a file and a backslash for the folder" "$RC" 2
  mkdir -p "$WINEPREFIX/drive_c/empty"
  summary 'C:\empty'
  check "summary: empty folder" "$RC $OUT" "2 $(sj 'C:\empty にレポートがありません。')"
  summary
  check "summary: usage" "$RC $OUT" "5 $summary_usage"
  summary 'C:\empty' extra
  check "summary: two folders, the second named" "$RC $OUT" "5 $(sj '引数 extra を解釈できませんでした。')|$summary_usage"

  lock_usb secret 'C:\nowhere'
  check "unwritable folder: the lock's status" "$RC" 0
  check "unwritable folder: what it says" "$OUT" "$(sj 'レポート C:\nowhere\PC-A.txt を書き込めませんでした。|USB大容量記憶装置はロック中です。')"
  mkdir -p "$WINEPREFIX/drive_c/blocked/PC-A.txt"
  lock_usb secret 'C:\blocked'
  check "report name taken by a folder: the lock's status" "$RC $OUT" \
    "0 $(sj 'レポート C:\blocked\PC-A.txt を書き込めませんでした。|USB大容量記憶装置はロック中です。')"
}

# No program on the share nor on the PC: a status of the kit's own, and a report that says the
# state is unknown (an old report saying "locked" does not stay).
no_program() {
  fresh_reports
  printf 'PC-A;2026/12/01 08:00:00;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;%s\r\n' "$KIT" >"$reports/PC-A.txt"
  mv "$share/Kovalith.exe" "$TMP/away.exe"
  rm -f "$local_copy"
  lock_usb secret 'C:\reports'
  check "no program: status" "$RC" 20
  check "no program: what it says" "$OUT" \
    "$(sj 'Kovalith.exe が C:\share\ にも C:\Program Files\Kovalith にも見つかりませんでした。|Kovalith.exe がないため、USB大容量記憶装置の状態は不明です（終了コード 20）。')"
  check "no program: the report" "$(report_of PC-A)" "PC-A;TIME;unknown;20;-;unknown;-;lock;-;$KIT"
  mv "$TMP/away.exe" "$share/Kovalith.exe"
}

# A Windows that Kovalith refuses (here Windows 7): Kovalith is not started, so no box waits for
# a person at the start; a status and a report of the kit's own, at once.
refused() {
  fresh_reports
  set_windows_version win7
  PC=PC-E lock_usb secret 'C:\reports'
  check "refused: status" "$RC" 21
  check "refused: what it says" "$OUT" "$(sj 'この Windows のバージョンでは Kovalith は動作しません。何もしませんでした（終了コード 21）。')"
  check "refused: no box" "$(ui nomessagebox 1000 && echo none)" none
  check "refused: the report" "$(report_of PC-E)" "PC-E;TIME;unknown;21;-;unknown;-;lock;-;$KIT"
  check "refused: nothing written" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
}

# Taking the tool off: the same startup script with /UNLOCK unlocks every PC with the fleet's
# password and reports it the same way; 0 only where the check finds the devices not locked.
unlock_every_pc() {
  fresh_reports
  PC=PC-A lock_usb fleet 'C:\reports'
  check "locked first" "$RC" 0
  PC=PC-A lock_usb /UNLOCK wrong 'C:\reports'
  check "/UNLOCK, a wrong password: status" "$RC $OUT" "1 $(sj 'USB大容量記憶装置のロックが解除されていません（終了コード 1）。')"
  check "/UNLOCK, a wrong password: the report" "$(report_of PC-A)" "PC-A;TIME;locked;1;4;locked;other;unlock;local;$KIT"
  PC=PC-A lock_usb /unlock fleet 'C:\reports'
  check "/UNLOCK: status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロックされていません。')"
  check "/UNLOCK: start" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  check "/UNLOCK: the report" "$(report_of PC-A)" "PC-A;TIME;not locked;0;3;locked;-;unlock;local;$KIT"
  summary 'C:\reports /DAYS:3650'
  check "/UNLOCK: the summary tells the roll-out's own unlock" "$(notes)" "この起動時の /UNLOCK で解除"
  PC=PC-A lock_usb /UNLOCK fleet
  check "/UNLOCK when not locked: status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロックされていません。')"
  # An /UNLOCK that leaves the PC locked is no PC done as asked.
  run_k /S:fleet
  PC=PC-A lock_usb /UNLOCK wrong 'C:\reports'
  summary 'C:\reports /DAYS:3650'
  check "/UNLOCK left locked: its own group and count" "$RC $(summary_lines | tail -n 1)" "1 $(counts 0 0 1 0 0 0 0 0)"
  run_k /U:fleet
}

# What a new administrator types first, through the launcher and to the program itself: the
# usage, 5, nothing locked and no report, never a lock under "-?".
first_words() {
  fresh_reports
  local help words
  help="$(sj 'KovalithFleet.exe: スタートアップ スクリプトの実行（lock-usb.bat）、またはレポートの集計（usb-report.bat）。')|$USAGE|$(sj "$SUMMARY_USAGE")"
  # The program's own table of first words is tested natively, word by word: here, through
  # cmd.exe and the launcher, the ones a hand types most.
  # Then the same typed with the input method on, in its modes: the middle dot the "/" key gives
  # with kana on, the dashes of "-", help in kana and typed in kana mode, half-width katakana.
  for words in '' '-?' '/?' 'help' '--help' '-SUMMARY \\server\usb-report' \
    '・？ C:\reports' '・ＳＵＭＭＡＲＹ C:\reports' 'へｌｐ' 'へるぷ C:\reports' 'ﾍﾙﾌﾟ' '―？ C:\reports' 'ーーへｌｐ' '･? C:\reports'; do
    lock_usb "$words"
    check "[$words]: the usage" "$RC $OUT" "5 $help"
    check "[$words]: nothing locked, no report" "$(reg_value "$USBSTOR" start) $(pass_bytes || echo missing) $(ls "$reports" | wc -l)" \
      "REG_DWORD 0x3 missing 0"
  done
  for words in '-?' '・？ C:\reports' 'へｌｐ C:\reports'; do
    as_pc PC-A "C:\\share\\KovalithFleet.exe $words"
    check "the program itself: $words" "$RC $OUT" "5 $help"
    check "the program itself, $words: nothing locked, no report" \
      "$(reg_value "$USBSTOR" start) $(pass_bytes || echo missing) $(ls "$reports" | wc -l)" "REG_DWORD 0x3 missing 0"
  done
  summary '-?'
  check "usb-report.bat -?: the summary's usage" "$RC $OUT" "5 $(sj "$SUMMARY_USAGE")"
}

# What a hand types at a PC without /BYHAND, through cmd.exe as code page 932 bytes: a password,
# and one slip of a help word, a switch or /BYHAND itself (the key beside "/" on a JIS keyboard,
# "/?" and "-?" with kana on, a letter left out, doubled or swapped, a colon after a name, a name
# quoted with a blank, a help word with a mark after it, full-width minutes, the input method's
# blank). Wine's token is an administrator's, never LocalSystem's: each is the usage, 5, nothing
# locked, the PC's report as it was, no copy made. Then the run the guides give for a try by hand.
hand_typed() {
  fresh_reports
  reset_state
  rm -rf "$WINEPREFIX/drive_c/Program Files/Kovalith"
  printf 'PC-A;2026/12/01 08:00:00;locked;0;4;locked;given;lock;local;-;-;-;-;not in use;-;%s\r\n' "$KIT" >"$reports/PC-A.txt"
  cp "$reports/PC-A.txt" "$TMP/earlier.txt"
  local words
  for words in 'secret C:\reports' '\? C:\reports' '￥？ C:\reports' '＼？ C:\reports' '\UNLOCK secret C:\reports' \
    '￥SUMMARY C:\reports' 'め・ C:\reports' 'ほ・ C:\reports' '/UNLCK secret C:\reports' '/UNLLOCK secret C:\reports' \
    '/UNLCOK secret C:\reports' 'hlep C:\reports' 'helpp C:\reports' 'hep C:\reports' '/UNLOCK: secret C:\reports' \
    '"/UNLOCK " secret C:\reports' 'help。 C:\reports' 'ヘルプ. C:\reports' 'help! C:\reports' \
    '/UNLOCK:３０ secret C:\reports' '/UNLOCK:30　secret C:\reports' '/UNLOCK /? C:\reports' '/CHANGE ／？ C:\reports' \
    '/CHANGE secret ヘルプ C:\reports' '/CHANGE secret SUMMARY C:\reports' '/BYHAN secret C:\reports' \
    'BYHAND secret C:\reports' '＼BYHAND secret C:\reports' '/BYHAND: secret C:\reports'; do
    as_pc PC-A "C:\\share\\lock-usb.bat $words"
    check "by hand [$words]: 5" "$RC" 5
    check "by hand [$words]: nothing locked, the report as it was, no copy" \
      "$(reg_value "$USBSTOR" start) $(pass_bytes || echo missing) $(cmp -s "$TMP/earlier.txt" "$reports/PC-A.txt" && echo same) $(ls "$reports" | wc -l) $([ -e "$local_copy" ] && echo copied)" \
      "REG_DWORD 0x3 missing same 1 "
  done
  as_pc PC-A 'C:\share\lock-usb.bat secret C:\reports'
  check "a password by hand: the usage, and how a start runs it" "$OUT" \
    "$USAGE|$(sj 'ロック、/UNLOCK、/CHANGE は、コンピュータのスタートアップ スクリプト（SYSTEM アカウント）として実行したときだけ行います。|1 台で手動で試すときは、最初に /BYHAND を付けます（例: lock-usb.bat /BYHAND パスワード \\server\usb-report）。何もしませんでした（終了コード 5）。')"
  as_pc PC-A 'C:\share\KovalithFleet.exe ￥？ C:\reports'
  check "the program itself, ￥？: 5, nothing" "$RC $(reg_value "$USBSTOR" start) $(cmp -s "$TMP/earlier.txt" "$reports/PC-A.txt" && echo same)" \
    "5 REG_DWORD 0x3 same"
  # Asked for by hand: it locks, copies and reports.
  as_pc PC-A 'C:\share\lock-usb.bat /BYHAND secret C:\reports'
  check "/BYHAND: locked" "$RC $OUT $(reg_value "$USBSTOR" start)" "0 $(sj 'USB大容量記憶装置はロック中です。') REG_DWORD 0x4"
  check "/BYHAND: the report" "$(report_of PC-A)" "PC-A;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  check "/BYHAND: the copy" "$(cmp "$share/Kovalith.exe" "$local_copy" && echo same)" same
  run_k /U:secret
}

# Changing the fleet's password in one start, on PCs in each state, with the events of each run.
change_password() {
  fresh_reports
  local me
  me=$(account)
  # PC-A: locked under the old password; it ends under the new one in this run.
  PC=PC-A lock_usb old
  events_mark
  PC=PC-A lock_usb /CHANGE old new 'C:\reports'
  check "under the old one: changed" "$RC $OUT" "0 $(sj 'USB大容量記憶装置は新しいパスワードでロック中です。')"
  check "under the old one: the lock's password" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex new)"
  check "under the old one: the report" "$(report_of PC-A)" "PC-A;TIME;locked;0;4;locked;given;change;local;$KIT"
  check "under the old one: an unlock, then a lock" "$(events | tr ';' '\n' | cut -d' ' -f2 | paste -sd ' ')" "0x400003e9 0x400003e8"
  # At its next start it is under the new one already: nothing changes, and no event.
  events_mark
  PC=PC-A lock_usb /CHANGE old new 'C:\reports'
  check "under the new one: left alone" "$RC $OUT" "0 $(sj 'USB大容量記憶装置は新しいパスワードでロック中です。')"
  check "under the new one: no event" "$(events)" ""
  # PC-B: found unlocked: locked under the new one.
  run_k /U:new
  events_mark
  PC=PC-B lock_usb /CHANGE old new 'C:\reports'
  check "unlocked: locked under the new one" "$RC $(report_of PC-B)" "0 PC-B;TIME;locked;0;4;not locked;given;change;local;$KIT"
  check "unlocked: one lock" "$(events | cut -d' ' -f2)" "0x400003e8"
  # PC-C: under a third password: it stays so, with a status of its own, and no refusal logged.
  run_k /U:new
  run_k /S:third
  events_mark
  PC=PC-C lock_usb /CHANGE old new 'C:\reports'
  check "a third: status" "$RC $OUT" "22 $(sj 'USB大容量記憶装置は別のパスワードでロックされているため、変更しませんでした（終了コード 22）。')"
  check "a third: still under it" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex third)"
  check "a third: the report" "$(report_of PC-C)" "PC-C;TIME;locked;22;4;locked;other;change;local;$KIT"
  check "a third: no event" "$(events)" ""
  summary 'C:\reports /DAYS:3650'
  check "the summary lists it as not changed" "$(summary_lines | sed -n 2p)" "$(row PC-C '*' $L 22 4 $L 変更なし - TIME)"
  check "the count" "$RC $(summary_lines | tail -n 1)" "0 $(counts 0 0 0 0 1 1 1 0)"
}

# A program that answers 0 to everything (here rundll32.exe, given no library, in Kovalith's
# place): its state check gives no state, so nothing is locked and the state is unknown.
a_lock_the_check_does_not_confirm() {
  cp "$WINEPREFIX/drive_c/windows/system32/rundll32.exe" "$share/Kovalith.exe"
  fresh_reports
  lock_usb secret 'C:\reports'
  check "status" "$RC" 3
  check "what it says" "$OUT" "$(sj 'USB大容量記憶装置の状態は不明です（Kovalith の終了コード 3）。')"
  check "the report" "$(report_of PC-A)" "PC-A;TIME;unknown;0;-;unknown;-;lock;local;$KIT"
  cp "$KOVALITH" "$share/Kovalith.exe"
}

# Every double-byte character code page 932 maps, 63 to a password, through the whole chain: the
# startup script's cmd.exe, lock-usb.bat, KovalithFleet.exe, Kovalith, the registry; then Kovalith
# /U: with the same text unlocks. Many end in the byte of "\" (表, ソ, 能) or of "|".
# The whole domain runs once per build, where KOVALITH_SWEEP is "whole" (CMakeLists.txt sets it
# for the build's oldest Windows: x86 on the 32-bit prefix, x64 on the 64-bit one); the
# other versions take every character whose second byte is 0x40-0x7E (a byte of ASCII: "\", "|",
# "@", the letters), and of the others each first and each second byte at least once.
japanese_passwords() {
  local password count=0 chars=0 sweep=${KOVALITH_SWEEP:-whole}
  # Each lock finds the PC as the unlock before it left it: one still locked (under the password
  # before) would not say "locked" with 0, so the registry is read once, after the last.
  while IFS= read -r password; do
    lock_usb "$password"
    check "[$password]: locked" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
    run_k "/U:$password"
    check "[$password]: unlocks with the same text" "$RC" 0
    count=$((count + 1))
    chars=$((chars + ${#password}))
  done < <(python3 -c 'import sys
whole = sys.argv[1] == "whole"
chars, seen, leads, trails = [], set(), set(), set()
for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
    for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
        b = bytes([lead, trail])
        try:
            c = b.decode("cp932")
        except UnicodeDecodeError:
            continue
        # The full-width space is no password on a command line (it separates nothing, and no
        # one sees it): the kit refuses it, natively tested.
        if c.encode("cp932") != b or c in seen or c == "\u3000":
            continue
        seen.add(c)
        if whole or trail < 0x7F or lead not in leads or trail not in trails:
            chars.append(c)
            if trail >= 0x7F:
                leads.add(lead)
                trails.add(trail)
# No password on a command line begins with a mark of "-", "/" or "?": such a chunk begins with
# its next character.
marks = set("\uff70\uff65\u30fb\u30fc\u2015\u2010\uff0f\uff0d\uff1f\u2500\u2501")
for i in range(0, len(chars), 63):
    chunk = chars[i:i + 63]
    while chunk[0] in marks:
        chunk = chunk[1:] + chunk[:1]
    print("".join(chunk))' "$sweep")
  # 9,205 characters in all (the full-width space left out); 3,149 of them have a second byte of
  # 0x40-0x7E, and the sample adds
  # 176 more, till each of the 125 other second bytes and each of the 52 first bytes is met.
  check "unlocked after the last" "$(reg_value "$USBSTOR" start)" "REG_DWORD 0x3"
  if [ "$sweep" = whole ]; then
    check "every character was tried" "$count $chars" "147 9205"
  else
    check "the sample was tried" "$count $chars" "53 3325"
  fi
}

# A computer's name and a report folder's whose last character ends in the byte of "\": the report
# lands in the folder under the name, and the summary reads it.
japanese_names_and_folders() {
  local name=ソフト開発 folder=C:\\USB一覧表
  mkdir -p "$WINEPREFIX/drive_c/USB一覧表"
  PC=$name lock_usb secret "$folder"
  check "status" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
  check "the report, in the folder, under the name" \
    "$(report_file "$WINEPREFIX/drive_c/USB一覧表/$name.txt" | iconv -f CP932 -t UTF-8)" \
    "$name;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  check "nothing beside the folder" "$(ls "$WINEPREFIX/drive_c" | grep -c 'USB一覧表.')" 0
  # A name outside code page 932 is no look-alike of a PC's: PC0¹ is shown as PC0?, unreadable.
  printf 'PC01;2026/12/13 08:05:09;locked;0;4;locked;given;lock;local;%s\r\n' "$KIT" >"$WINEPREFIX/drive_c/USB一覧表/PC0¹.txt"
  summary "$folder /DAYS:3650"
  check "a name outside the code page: unreadable under its own" "$(summary_lines | LC_ALL=C grep -a '^PC0' | LC_ALL=C cut -b1-31)" \
    "$(pad PC0?.txt 16)[X] $(pad 読めない 11)"
  rm "$WINEPREFIX/drive_c/USB一覧表/PC0¹.txt"
  summary "$folder /DAYS:3650"
  # The column is as wide as code page 932's bytes: ソフト開発 is 10 of the 16.
  check "the summary reads it" "$RC $(summary_lines | sed -n 2p)" "0 $(row $name + $L 0 4 $N $GIVEN - TIME)"
}

# The kit's command line by its own rules, and a password kept off it.
quotes_and_password_files() {
  fresh_reports
  lock_usb 'pa"ss C:\reports'
  check "an open quote: usage, nothing locked" "$RC $(reg_value "$USBSTOR" start)" "5 REG_DWORD 0x3"
  local refused
  for refused in 'C:\reports' '"" C:\reports' '/UNLOK secret C:\reports'; do
    lock_usb "$refused"
    check "[$refused]: usage, nothing locked" "$RC $(reg_value "$USBSTOR" start)" "5 REG_DWORD 0x3"
  done
  # Run by hand, a start refused for what was typed writes no report (a start's own run, as
  # SYSTEM, reports it: tested natively).
  check "refused by hand: no report" "$(ls "$reports" | wc -l)" 0
  fresh_reports
  # The summary's switch in any case is the summary, never a password.
  lock_usb '/Summary C:\reports'
  check "/Summary: the summary, nothing locked" "$RC $OUT $(reg_value "$USBSTOR" start)" "2 $(sj 'C:\reports にレポートがありません。') REG_DWORD 0x3"
  lock_usb 'secret "C:\reports\"'
  check "a quoted folder ending in \\: locked" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
  check "its report" "$(report_of PC-A)" "PC-A;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  run_k /U:secret
  # What cmd.exe would change or cut, kept in a file: %, ^, &, >, a quote.
  printf 'pa ss %%OS%% ^&>|\r\n' >"$share/fleet.txt"
  lock_usb '/PASSFILE:C:\share\fleet.txt C:\reports'
  check "/PASSFILE: locked" "$RC $OUT" "0 $(sj 'USB大容量記憶装置はロック中です。')"
  check "/PASSFILE: stored as the file holds it" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" Pass)" "$(scramble_hex 'pa ss %OS% ^&>|')"
  run_k '/U:pa ss %OS% ^&>|'
  lock_usb '/PASSFILE:C:\share\none.txt C:\reports'
  check "/PASSFILE: no such file" "$RC $OUT" \
    "5 $(sj 'C:\share\none.txt からパスワードを読み取れませんでした: ファイルを読み取れません。何もしませんでした（終了コード 5）。')"
  # A blank nobody sees, or a quote no command line can give Kovalith: refused, said, reported.
  printf 'secret \r\n' >"$share/blank.txt"
  lock_usb '/PASSFILE:C:\share\blank.txt C:\reports'
  check "/PASSFILE: a trailing blank" "$RC $OUT $(reg_value "$USBSTOR" start)" \
    "5 $(sj 'C:\share\blank.txt からパスワードを読み取れませんでした: パスワードの先頭か末尾が空白です（空白は目に見えません）。何もしませんでした（終了コード 5）。') REG_DWORD 0x3"
  check "/PASSFILE: refused by hand, the report as the last run left it" "$(report_of PC-A)" "PC-A;TIME;locked;0;4;not locked;given;lock;local;$KIT"
  printf 'pa"ss\r\n' >"$share/quote.txt"
  lock_usb '/PASSFILE:C:\share\quote.txt C:\reports'
  check "/PASSFILE: a quote" "$RC $OUT" \
    "5 $(sj 'C:\share\quote.txt からパスワードを読み取れませんでした: ダブルクォートがあります（コマンドラインでは Kovalith に渡せません）。何もしませんでした（終了コード 5）。')"
  summary 'C:\reports /DAYS:3650'
  check "the summary: the report of the last run that asked Kovalith" "$RC $(summary_lines | sed -n 2p)" \
    "0 $(row PC-A + $L 0 4 $N $GIVEN - TIME)"
  summary 'C:\x\..\reports /CSV:C:\nowhere\fleet.csv'
  check "summary: a folder with .., a CSV that can't be written" "$RC $(summary_lines | tail -n 1)" \
    "4 $(sj 'C:\nowhere\fleet.csv を書き込めませんでした。')"
}

# Who unlocked a PC: Kovalith's record of it, read by the next start before its own lock, carried
# by the report to the summary. The PCs of a list that never reported; the page and the history.
who_unlocked_and_the_pages() {
  fresh_reports
  wine_run reg delete "$MACHINE_KEY" /v LastUnlock /f >/dev/null 2>&1
  wine_run reg delete "$MACHINE_KEY" /v LastLock /f >/dev/null 2>&1
  reg_set_start 3
  PC=PC-A lock_usb secret 'C:\reports'
  check "no record before: none in the report" "$RC $(records_of PC-A)" "0 -;-;-;-"
  local lock_record account
  lock_record=$(reg_bytes HKLM "$MACHINE_KEY_PATH" LastLock)
  account=$(printf '%s' "${lock_record:18}" | xxd -r -p)
  check "the start's lock is recorded: from the command line, as the account that ran it" \
    "${lock_record:16:2} $account" "02 PC-A\\$(wine_run cmd /c 'echo %USERNAME%' | tr -d '\r')"
  check "no unlock recorded by a lock" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" LastUnlock)" ""
  # An administrator unlocks (a second later: the records hold whole seconds); the next start
  # finds it so, reports who, and locks.
  sleep 1
  run_k /U:secret
  check "an unlock is recorded" "$RC ${#account} $(reg_bytes HKLM "$MACHINE_KEY_PATH" LastUnlock | cut -c17-18)" "0 ${#account} 02"
  local unlock_record
  unlock_record=$(reg_bytes HKLM "$MACHINE_KEY_PATH" LastUnlock)
  sleep 1
  run_k /U:secret
  check "an unlock of a PC not locked records nothing" "$(reg_bytes HKLM "$MACHINE_KEY_PATH" LastUnlock)" "$unlock_record"
  PC=PC-A lock_usb secret 'C:\reports'
  check "the report carries the unlock" "$RC $(records_of PC-A)" "0 $account;TIME;command line;TIME"
  check "...found before this start's lock" "$(tr -d '\r' <"$reports/PC-A.txt" | LC_ALL=C awk -F';' '{ print ($11 > $13) }')" 1
  # A PC that never reported, in the list as dsquery writes it, and as PowerShell saves it (UTF-16).
  printf '"PC-A"\r\n"PC-GONE$"\r\n\r\n' >"$WINEPREFIX/drive_c/expected.txt"
  printf '\\\\PC-A                  \r\n\\\\PC-GONE\r\n' | iconv -f UTF-8 -t UTF-16 >"$WINEPREFIX/drive_c/netview.txt"
  local list
  mkdir -p "$WINEPREFIX/drive_c/pages"
  for list in expected netview; do
    summary "C:\\reports /EXPECT:C:\\$list.txt /HTML:C:\\pages\\usb.html /HISTORY:C:\\pages\\history.csv"
    check "[$list]: a PC without a report: not all locked" "$RC" 1
    check "[$list]: its row, first" "$(summary_lines | sed -n 2p)" "$(STATE_WIDTH=13 row PC-GONE - レポートなし - - - - - -)"
    check "[$list]: who unlocked the PC found not locked" "$(notes)" "$account が TIME に解除（コマンドライン）"
    check "[$list]: the count" "$(summary_lines | tail -n 1)" "$(counts 0 1 0 0 0 1 0 0 0)"
  done
  rm -f "$WINEPREFIX/drive_c/pages/"*
  summary "C:\\reports /EXPECT:C:\\expected.txt /HTML:C:\\pages\\usb.html /HISTORY:C:\\pages\\history.csv"
  check "the page and the history, no file beside them" "$(ls "$WINEPREFIX/drive_c/pages" | paste -sd ' ')" "history.csv usb.html"
  check "the history: one line a summary" "$(tr -d '\r' <"$WINEPREFIX/drive_c/pages/history.csv" | sed -E "s#^$TIME_RE#TIME#" | paste -sd '|')" \
    "Time,PCs,Locked,Not locked,No report,Found not locked,Unknown,Other password,Stale|TIME,2,1,0,1,1,0,0,0"
  check "the page: the row of the PC without a report, in its group's words" \
    "$(LC_ALL=C grep -c -F "$(sj '<tr class="noreport"><td class="nw">PC-GONE</td><td class="grp gnoreport"><span class="nw"><span class="mark">[-]</span> レポートなし</span></td><td class="nw">レポートなし</td>')" "$WINEPREFIX/drive_c/pages/usb.html")" 1
  summary "C:\\reports /HISTORY:C:\\pages\\history.csv /HTML:C:\\pages\\usb.html"
  check "the history grows" "$RC $(grep -c . "$WINEPREFIX/drive_c/pages/history.csv")" "0 3"
  check "the page draws each summary" "$(grep -o '<td title="' "$WINEPREFIX/drive_c/pages/usb.html" | wc -l)" 2
  printf 'Date;Count\r\n' >"$WINEPREFIX/drive_c/pages/other.csv"
  summary "C:\\reports /HISTORY:C:\\pages\\other.csv"
  check "a file of another's: left as it is, and said" "$RC $(cat "$WINEPREFIX/drive_c/pages/other.csv" | tr -d '\r')" "4 Date;Count"
}

block locks_from_a_local_copy
block usage
block first_words
block hand_typed
block special_characters
block reports_and_summary
block hostile_and_damaged_reports
block two_summaries_at_once
block names_and_paths
block report_faults
block no_program
block refused
block unlock_every_pc
block change_password
block a_lock_the_check_does_not_confirm
block quotes_and_password_files
block who_unlocked_and_the_pages
block japanese_names_and_folders
block japanese_passwords
e2e_finish
