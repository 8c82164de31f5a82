#!/usr/bin/env bash
# End to end: the dialog as an administrator meets it, driven through its windows by the tests' helper.
# Usage: test_dialog.sh Kovalith.exe uidriver.exe strings.inc
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$@"; fi
. "$(dirname "$0")/lib.sh"
KOVALITH=$1
UIDRIVER=$2
STRINGS=$3
e2e_start

IDOK=1 IDCANCEL=2 IDC_LOCK=1000 IDC_UNLOCK=1001 IDC_PASSWORD=1002 IDC_STATUS=1003 IDC_KEEP_RUNNING=1005
SC_CLOSE=61536 IDM_ABOUTBOX=16 IDM_SETTINGS=32

ui() { "$WINE" "$UIDRIVER" "$@"; }
# The dialog's control text, in hex.
control() { ui text Kovalith "$1" | xxd -p | tr -d '\n'; }
# A message box as caption, text and icon kind, in hex, dismissed with OK.
box() { ui messagebox 15000 | xxd -p | tr -d '\n'; }
box_of() { sjis "$1"$'\n'"$2"$'\n'"$3"$'\n'; }

# open: starts the program with no argument and waits for its dialog.
open_dialog() {
  "$WINE" "$KOVALITH" >/dev/null 2>&1 &
  PID=$!
  ui wait Kovalith 15000 || echo "${BASH_SOURCE[1]}:${BASH_LINENO[0]}: the dialog did not open" >&2
}
# ended: waits for the program's end; sets RC.
ended() { wait "$PID"; RC=$?; }
still_open() { ui wait Kovalith 0 && echo open || echo closed; }
start_value() { reg_value "$USBSTOR" start; }

L1=$(box_of パスワード未設定 $'パスワードが未設定です。\n\rパスワードを入力し再設定して下さい。' error)
L2=$(box_of 異常終了 デバイスのブロックが出来ませんでした。 error)
L3=$(box_of 処理完了 USB大容量記憶装置デバイスのブロックしました。 information)
U1=$(box_of パスワードエラー $'パスワードが空です。\n\rパスワードを入力し実行して下さい。' error)
U2=$(box_of 異常終了 $'パスワードが一致しません。\n\r 処理を終了します。' error)
U3=$(box_of 異常終了 デバイスのブロック解除が出来ませんでした。 error)
U4=$(box_of 処理完了 USB大容量記憶装置デバイスのブロックを解除しました。 information)

# --- Lock with a typed password, then the program ends
open_dialog
check "status at start" "$(control $IDC_STATUS)" "$(sjis 解除中)"
ui settext Kovalith $IDC_PASSWORD "ﾛｯｸ鍵"
ui click Kovalith $IDC_LOCK
check "lock: L3" "$(box)" "$L3"
ended
check "lock: the program ends" "$RC" 0
check "lock: start" "$(start_value)" "REG_DWORD 0x4"

# --- A wrong password: U2 and the end, nothing written, even with keep-running on
"$WINE" reg add "$USERKEY" /v FinFlag /t REG_DWORD /d 1 /f >/dev/null 2>&1
pass=$(reg_bytes HKCU 'SOFTWARE\Tolvane\Kovalith' Pass)
open_dialog
check "status when locked" "$(control $IDC_STATUS)" "$(sjis ロック中)"
ui settext Kovalith $IDC_PASSWORD wrong
ui click Kovalith $IDC_UNLOCK
check "wrong password: U2" "$(box)" "$U2"
ended
check "wrong password: start" "$(start_value)" "REG_DWORD 0x4"
check "wrong password: Pass" "$(reg_bytes HKCU 'SOFTWARE\Tolvane\Kovalith' Pass)" "$pass"
"$WINE" reg add "$USERKEY" /v FinFlag /t REG_DWORD /d 0 /f >/dev/null 2>&1

# --- Unlock with it: U4 and the end
open_dialog
ui settext Kovalith $IDC_PASSWORD "ﾛｯｸ鍵"
ui click Kovalith $IDC_UNLOCK
check "unlock: U4" "$(box)" "$U4"
ended
check "unlock: start" "$(start_value)" "REG_DWORD 0x3"

# --- Keep-running, set in the settings dialog from the system menu: lock then unlock in one run
reset_state
open_dialog
ui syscommand Kovalith $IDM_SETTINGS
ui wait 動作設定
check "settings: box starts cleared" "$(ui text 動作設定 $IDC_KEEP_RUNNING | xxd -p | tr -d '\n')" "$(sjis 設定後、プログラムを終了しない。)"
ui click 動作設定 $IDC_KEEP_RUNNING
ui click 動作設定 $IDOK
ui gone 動作設定
check "settings: OK stores 1" "$(reg_value "$USERKEY" FinFlag)" "REG_DWORD 0x1"
ui settext Kovalith $IDC_PASSWORD secret
ui click Kovalith $IDC_LOCK
check "keep-running lock: L3" "$(box)" "$L3"
check "keep-running lock: stays open" "$(still_open)" open
check "keep-running lock: status" "$(control $IDC_STATUS)" "$(sjis ロック中)"
check "keep-running lock: password box emptied" "$(control $IDC_PASSWORD)" ""
check "keep-running lock: start" "$(start_value)" "REG_DWORD 0x4"
ui settext Kovalith $IDC_PASSWORD secret
ui click Kovalith $IDC_UNLOCK
check "keep-running unlock: U4" "$(box)" "$U4"
check "keep-running unlock: status" "$(control $IDC_STATUS)" "$(sjis 解除中)"
check "keep-running unlock: password box emptied" "$(control $IDC_PASSWORD)" ""
check "keep-running unlock: start" "$(start_value)" "REG_DWORD 0x3"

# --- An empty password box: L1 and U1, the dialog stays
ui click Kovalith $IDC_LOCK
check "empty box: L1" "$(box)" "$L1"
reg_set_start 4
ui click Kovalith $IDC_UNLOCK
check "empty box: U1" "$(box)" "$U1"
check "empty box: stays open" "$(still_open)" open
reg_set_start 3

# --- A password longer than the store holds is refused, nothing written
ui settext Kovalith $IDC_PASSWORD "$(printf 'k%.0s' {1..128})"
ui click Kovalith $IDC_LOCK
check "128 bytes: refused" "$(box)" "$(box_of パスワードエラー $'パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。' error)"
check "128 bytes: nothing written" "$(start_value) $(reg_bytes HKCU 'SOFTWARE\Tolvane\Kovalith' Pass)" "REG_DWORD 0x3 $(scramble_hex secret)"

# --- The About box from the system menu, its text byte for byte
ui syscommand Kovalith $IDM_ABOUTBOX
ui wait ﾊﾞｰｼﾞｮﾝ情報
about=$(python3 -c '
import re, sys
text = re.search(r"IDS_ABOUT_TEXT, \"(.*)\"\)", open(sys.argv[1], encoding="utf-8").read()).group(1)
sys.stdout.write(text.replace("\\r", "\r").replace("\\n", "\n").encode("cp932").hex())' "$STRINGS")
check "About text" "$(ui text ﾊﾞｰｼﾞｮﾝ情報 $IDC_PASSWORD | xxd -p | tr -d '\n')" "$about"
ui click ﾊﾞｰｼﾞｮﾝ情報 $IDOK
ui gone ﾊﾞｰｼﾞｮﾝ情報

# --- F1, typed on the keyboard (X input, as a person's), shows the About box too
xdotool search --name '^Kovalith$' | head -1 | xargs -r xdotool windowfocus --sync >/dev/null 2>&1
xdotool key F1
check "F1 opens the About box" "$(ui wait ﾊﾞｰｼﾞｮﾝ情報 5000; echo $?)" 0
ui command ﾊﾞｰｼﾞｮﾝ情報 $IDCANCEL
ui gone ﾊﾞｰｼﾞｮﾝ情報

# --- Without the USBSTOR key: L2 and U3 with the dialog open
"$WINE" reg delete "$USBSTOR" /f >/dev/null 2>&1
ui settext Kovalith $IDC_PASSWORD other
ui click Kovalith $IDC_LOCK
check "no key: L2" "$(box)" "$L2"
check "no key: status unchanged" "$(control $IDC_STATUS)" "$(sjis 解除中)"
check "no key: password box unchanged" "$(control $IDC_PASSWORD)" "$(hex other)"
ui click Kovalith $IDC_UNLOCK
check "no key: U3" "$(box)" "$U3"
check "no key: still open" "$(still_open)" open
check "no key: not created" "$(start_value)" missing
ui close Kovalith
ended
reg_set_start 3

# --- Enter in the password box ends with nothing locked
"$WINE" reg add "$USERKEY" /v FinFlag /t REG_DWORD /d 0 /f >/dev/null 2>&1
open_dialog
ui settext Kovalith $IDC_PASSWORD typed
ui key Kovalith $IDC_PASSWORD 13
ended
check "Enter: ends" "$RC" 0
check "Enter: nothing locked" "$(start_value)" "REG_DWORD 0x3"

# --- Esc and the close box end and leave a lock in force
reg_set_start 4
open_dialog
ui key Kovalith $IDC_PASSWORD 27
ended
check "Esc: ends" "$RC" 0
open_dialog
ui syscommand Kovalith $SC_CLOSE
ended
check "close box: ends" "$RC" 0
check "the lock stays in force" "$(start_value)" "REG_DWORD 0x4"

e2e_finish
