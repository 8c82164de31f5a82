#!/usr/bin/env bash
# End to end: the dialog as an administrator meets it, driven through its windows by the tests' helper.
. "$(dirname "$0")/lib.sh"
e2e_start

# The dialog's control text, in hex.
control() { ui text "$MAIN_CAPTION" "$1" | xxd -p | tr -d '\n'; }
# A message box as caption, text and icon kind, in hex, dismissed with OK.
box() { ui messagebox 15000 | xxd -p | tr -d '\n'; }
box_of() { sjis "$1"$'\n'"$2"$'\n'"$3"$'\n'; }

# open_dialog: starts the program with no argument and waits for its dialog; fails when it does not open.
open_dialog() {
  start_k
  ui wait "$MAIN_CAPTION" 30000 || fail "the dialog did not open"
}
# stays_open: the dialog is there throughout a short settle time (a dialog that is closing is
# gone within it); a dialog that closes is waited for by ended.
stays_open() { ui stays "$MAIN_CAPTION" 500 && echo open || echo closed; }
start_value() { reg_value "$USBSTOR" start; }
store_password() {  # store_password TEXT: locked under TEXT, as a lock by the program leaves it
  run_k "/S:$1"
  [ "$RC" -eq 0 ] || fail "could not lock with [$1] to begin with"
}
keep_running() { wine_run reg add "$USERKEY" /v FinFlag /t REG_DWORD /d "$1" /f >/dev/null; }

L1=$(box_of パスワード未設定 $'パスワードが未設定です。\n\rパスワードを入力し再設定して下さい。' error)
L2=$(box_of 異常終了 デバイスのブロックが出来ませんでした。 error)
L3=$(box_of 処理完了 USB大容量記憶装置デバイスのブロックしました。 information)
U1=$(box_of パスワードエラー $'パスワードが空です。\n\rパスワードを入力し実行して下さい。' error)
U2=$(box_of 異常終了 $'パスワードが一致しません。\n\r 処理を終了します。' error)
U3=$(box_of 異常終了 デバイスのブロック解除が出来ませんでした。 error)
U4=$(box_of 処理完了 USB大容量記憶装置デバイスのブロックを解除しました。 information)

# --- Lock with a typed password, then the program ends
lock_typed() {
  open_dialog || return
  check "status at start" "$(control $IDC_STATUS)" "$(sjis 解除中)"
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD "ﾛｯｸ鍵"
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "lock: L3" "$(box)" "$L3"
  ended
  check "lock: the program ends" "$RC" 0
  check "lock: start" "$(start_value)" "REG_DWORD 0x4"
  check "lock: Pass" "$(pass_bytes)" "$(scramble_hex ﾛｯｸ鍵)"
}

# --- A long password typed on the keyboard (X input, as a person's): the box takes all of it
typed_on_the_keyboard() {
  local password
  password=$(printf 'a1%.0s' {1..40})  # 80 characters
  open_dialog || return
  local x y width height
  read -r x y width height < <(ui rect "$MAIN_CAPTION" $IDC_PASSWORD | tr -d '\r')
  xdotool mousemove $((x + width / 2)) $((y + height / 2)) click 1
  ui focused "$MAIN_CAPTION" $IDC_PASSWORD 10000 || fail "the click gave the password box no focus" || return
  xdotool type --delay 5 "$password"
  check "typed: the box holds every character" "$(control $IDC_PASSWORD)" "$(hex "$password")"
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "typed: L3" "$(box)" "$L3"
  ended
  check "typed: stored whole" "$(pass_bytes)" "$(scramble_hex "$password")"
}

# --- A wrong password: U2 and the end, nothing written, even with keep-running on
wrong_password() {
  store_password "ﾛｯｸ鍵" || return
  keep_running 1
  local pass
  pass=$(pass_bytes)
  open_dialog || return
  check "status when locked" "$(control $IDC_STATUS)" "$(sjis ロック中)"
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD wrong
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "wrong password: U2" "$(box)" "$U2"
  ended
  check "wrong password: exit status" "$RC" 1
  check "wrong password: start" "$(start_value)" "REG_DWORD 0x4"
  check "wrong password: Pass" "$(pass_bytes)" "$pass"
}

# --- Unlock with the right one: U4 and the end
unlock_typed() {
  store_password "ﾛｯｸ鍵" || return
  open_dialog || return
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD "ﾛｯｸ鍵"
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "unlock: U4" "$(box)" "$U4"
  ended
  check "unlock: the program ends" "$RC" 0
  check "unlock: start" "$(start_value)" "REG_DWORD 0x3"
}

# --- Keep-running, set in the settings dialog from the system menu: lock then unlock in one run
keep_running_cycle() {
  open_dialog || return
  ui syscommand "$MAIN_CAPTION" $IDM_SETTINGS
  ui wait "$SETTINGS_CAPTION" || fail "the settings dialog did not open" || return
  check "settings: box starts cleared" "$(ui checked "$SETTINGS_CAPTION" $IDC_KEEP_RUNNING)" 0
  ui click "$SETTINGS_CAPTION" $IDC_KEEP_RUNNING
  check "settings: a click ticks it" "$(ui checked "$SETTINGS_CAPTION" $IDC_KEEP_RUNNING)" 1
  ui click "$SETTINGS_CAPTION" $IDOK
  ui gone "$SETTINGS_CAPTION"
  check "settings: OK stores 1" "$(reg_value "$USERKEY" FinFlag)" "REG_DWORD 0x1"
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "keep-running lock: L3" "$(box)" "$L3"
  check "keep-running lock: stays open" "$(stays_open)" open
  check "keep-running lock: status" "$(control $IDC_STATUS)" "$(sjis ロック中)"
  check "keep-running lock: password box emptied" "$(control $IDC_PASSWORD)" ""
  check "keep-running lock: start" "$(start_value)" "REG_DWORD 0x4"
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "keep-running unlock: U4" "$(box)" "$U4"
  check "keep-running unlock: status" "$(control $IDC_STATUS)" "$(sjis 解除中)"
  check "keep-running unlock: password box emptied" "$(control $IDC_PASSWORD)" ""
  check "keep-running unlock: start" "$(start_value)" "REG_DWORD 0x3"

  # An empty password box: L1 and U1, the dialog stays
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "empty box: L1" "$(box)" "$L1"
  reg_set_start 4
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "empty box: U1" "$(box)" "$U1"
  check "empty box: stays open" "$(stays_open)" open
  reg_set_start 3
  ui close "$MAIN_CAPTION"
  ended
}

# --- A pasted password with characters code page 932 can't hold, and one longer than the store
# holds, are refused the same way for lock and unlock: their box, the dialog stays open
refused_passwords() {
  local not_sjis too_long
  not_sjis=$(box_of パスワードエラー $'パスワードに使用できない文字が含まれています。\r\nシフトJISで表せる文字で入力して下さい。' error)
  too_long=$(box_of パスワードエラー $'パスワードが長すぎます。\r\n127バイト（全角63文字）以内で入力して下さい。' error)
  store_password secret || return
  reg_set_start 3
  open_dialog || return
  local button state
  for button in $IDC_LOCK $IDC_UNLOCK; do
    state=$([ "$button" = "$IDC_LOCK" ] && echo 3 || echo 4)
    reg_set_start "$state"
    ui settextw "$MAIN_CAPTION" $IDC_PASSWORD "$(printf '한😀表' | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n')"
    ui click "$MAIN_CAPTION" $button
    check "[$button] not Shift_JIS: refused" "$(box)" "$not_sjis"
    ui settext "$MAIN_CAPTION" $IDC_PASSWORD "$(printf 'k%.0s' {1..128})"
    ui click "$MAIN_CAPTION" $button
    check "[$button] 128 bytes: refused" "$(box)" "$too_long"
    check "[$button] refused: stays open" "$(stays_open)" open
    check "[$button] refused: nothing written" "$(start_value) $(pass_bytes)" "REG_DWORD 0x$state $(scramble_hex secret)"
  done
  ui close "$MAIN_CAPTION"
  ended
  check "refused: the exit status says so" "$RC" 6
}

# --- The About box from the system menu, its text byte for byte; F1 typed on the keyboard
about_box() {
  open_dialog || return
  ui syscommand "$MAIN_CAPTION" $IDM_ABOUTBOX
  ui wait "$ABOUT_CAPTION" || fail "the About box did not open" || return
  local about
  about=$(python3 -c '
import re, sys
text = re.search(r"IDS_ABOUT_TEXT, \"(.*)\"\)", open(sys.argv[1], encoding="utf-8").read()).group(1)
sys.stdout.write(text.replace("\\r", "\r").replace("\\n", "\n").encode("cp932").hex())' "$KOVALITH_ROOT/res/strings.inc")
  check "About text" "$(ui text "$ABOUT_CAPTION" $IDC_PASSWORD | xxd -p | tr -d '\n')" "$about"
  ui click "$ABOUT_CAPTION" $IDOK
  ui gone "$ABOUT_CAPTION"

  # F1, typed on the keyboard (X input, as a person's), shows the About box too
  local window
  window=$(xdotool search --onlyvisible --name "^$MAIN_CAPTION\$" | head -1)
  [ -n "$window" ] || fail "no X window for the main dialog" || return
  xdotool windowfocus --sync "$window" || fail "could not focus the main dialog" || return
  xdotool key F1
  check "F1 opens the About box" "$(ui wait "$ABOUT_CAPTION" 10000; echo $?)" 0
  # F1 again, in the About box, then Esc: Esc closes the box that has the focus, and after it
  # none is left. A second About box would have taken the focus and the Esc, and the first
  # would stay.
  window=$(xdotool search --onlyvisible --name "^$ABOUT_CAPTION\$" | head -1)
  [ -n "$window" ] || fail "no X window for the About box" || return
  xdotool windowfocus --sync "$window" || fail "could not focus the About box" || return
  xdotool key F1 Escape
  check "F1 in the About box opens no second one" "$(ui gone "$ABOUT_CAPTION" 10000; echo $?)" 0
  ui command "$MAIN_CAPTION" $IDOK
  ended
  check "About: the exit button ends" "$RC" 0
}

# --- Without the USBSTOR key: L2 and U3 with the dialog open
no_usbstor_key() {
  open_dialog || return
  wine_run reg delete "$USBSTOR" /f >/dev/null
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD other
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "no key: L2" "$(box)" "$L2"
  check "no key: status unchanged" "$(control $IDC_STATUS)" "$(sjis 解除中)"
  check "no key: password box unchanged" "$(control $IDC_PASSWORD)" "$(hex other)"
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "no key: U3" "$(box)" "$U3"
  check "no key: still open" "$(stays_open)" open
  check "no key: not created" "$(start_value)" missing
  ui close "$MAIN_CAPTION"
  ended
  check "no key: exit status of the failed unlock" "$RC" 2
}

# --- Enter in the password box ends with nothing locked
enter_key() {
  open_dialog || return
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD typed
  ui key "$MAIN_CAPTION" $IDC_PASSWORD 13
  ended
  check "Enter: ends" "$RC" 0
  check "Enter: nothing locked" "$(start_value)" "REG_DWORD 0x3"
}

# --- Esc and the close box end and leave a lock in force
esc_and_close_box() {
  reg_set_start 4
  open_dialog || return
  ui key "$MAIN_CAPTION" $IDC_PASSWORD 27
  ended
  check "Esc: ends" "$RC" 0
  open_dialog || return
  ui syscommand "$MAIN_CAPTION" $SC_CLOSE
  ended
  check "close box: ends" "$RC" 0
  check "the lock stays in force" "$(start_value)" "REG_DWORD 0x4"
}

# --- The audit trail from the dialog: one event for each lock or unlock carried out or refused, none
# for an empty box or a lock when already locked
event_log_dialog() {
  local me
  me=$(account)
  keep_running 1
  open_dialog || return
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_LOCK
  check "lock: L3" "$(box)" "$L3"
  check "lock: event" "$(events)" "0x0004 0x400003e8 sid 0x0005|$me|$W_DIALOG|3|$W_RECORDED|$W_DRIVER_STOPPED"
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_LOCK
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD ""
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "empty box: U1" "$(box)" "$U1"
  check "already locked, empty box: no event" "$(events)" ""
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD "$(printf 'k%.0s' {1..128})"
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  ui messagebox 15000 >/dev/null
  check "too long: event" "$(events)" "0x0002 0x800003eb sid 0x0005|$me|$W_DIALOG|$W_UNLOCK|6|127バイトを超えています"
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "unlock: U4" "$(box)" "$U4"
  check "unlock: event" "$(events)" "0x0004 0x400003e9 sid 0x0006|$me|$W_DIALOG|4|$W_MACHINE|$W_RECORDED|$W_NO_END"
  # The record of the unlock: the dialog's way (1), the account the event names.
  local record
  record=$(reg_bytes HKLM "$MACHINE_KEY_PATH" LastUnlock)
  check "unlock: its record" "${record:16:2} $(printf '%s' "${record:18}" | xxd -r -p | sed 's/\\/\\\\/')" "01 $me"
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD secret
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  ui stays "$MAIN_CAPTION" >/dev/null
  check "already unlocked: no box" "$(ui nomessagebox 500 >/dev/null && echo none)" none
  check "already unlocked: no event" "$(events)" ""
  reg_set_start 4
  events_mark
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD wrong
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "wrong password: U2" "$(box)" "$U2"
  ended
  check "wrong password: event" "$(events)" "0x0002 0x800003ea sid 0x0004|$me|$W_DIALOG|4|$W_MACHINE"
}

# Administrator A locked (with the startup script's password, as SYSTEM): administrator B, whose
# own password is another, unlocks with the lock's at the keyboard; their own is refused.
fleet_password_dialog() {
  store_password fleet || return
  as_system
  ui regset HKCU "$USERKEY_PATH" Pass 1 "$(scramble_hex flee)" >/dev/null
  open_dialog || return
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD flee
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "a wrong password: U2" "$(box)" "$U2"
  ended
  check "a wrong password: still locked" "$RC $(start_value)" "1 REG_DWORD 0x4"
  open_dialog || return
  ui settext "$MAIN_CAPTION" $IDC_PASSWORD fleet
  ui click "$MAIN_CAPTION" $IDC_UNLOCK
  check "the fleet's password: U4" "$(box)" "$U4"
  ended
  check "the fleet's password: unlocked" "$RC $(start_value)" "0 REG_DWORD 0x3"
}

block lock_typed
block fleet_password_dialog
block typed_on_the_keyboard
block wrong_password
block unlock_typed
block keep_running_cycle
block refused_passwords
block about_box
block no_usbstor_key
block enter_key
block esc_and_close_box
block event_log_dialog
e2e_finish
