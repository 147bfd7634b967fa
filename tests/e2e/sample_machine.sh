# Lays out a sample Velmora installation on the current machine (see machine.sh). Sourced.
#   lay_out_sample_machine FIXTURE_DIR
lay_out_sample_machine() {
  local fixtures=$1 c
  c=$(drive_c)
  local user
  user=$(id -un)
  local products="$c/Program Files (x86)/Velmora"
  mkdir -p "$products"
  cp "$fixtures/version_1_0_12_1.dll" "$products/Parsine.exe"
  cp "$fixtures/version_5_0_31_0.dll" "$products/Lumentra.exe"
  cp "$fixtures/version_10_0_0_2.dll" "$products/Tabrolt.exe"
  cp "$fixtures/version_3_2_0_0.dll" "$products/Nomerand.exe"
  cp "$fixtures/version_65535.dll" "$products/Nomerand8.exe"
  cp "$fixtures/version_3_2_0_0.dll" "$products/OBI32.DLL"

  local roaming="$c/users/$user/AppData/Roaming/Velmora"
  mkdir -p "$roaming"
  printf '[Main]\r\nLanguage=EN\r\n' >"$roaming/options.ini"
  printf '[Recent]\r\nFile1=C:\\Projects\\Plant.vlm\r\n' >"$roaming/user.ini"

  local store="$c/users/$user/AppData/Local/VirtualStore/Program Files (x86)/Velmora"
  mkdir -p "$store/Data"
  printf 'stale copy\r\n' >"$store/Lumentra.cfg"
  printf 'stale\r\n' >"$store/Data/cache.bin"

  # A second drive with a backup of older components and programs.
  local d="$machine/drive_d"
  mkdir -p "$d/Backup/Velmora 4" "$d/Tools"
  cp "$fixtures/version_10_0_0_2.dll" "$d/Backup/Velmora 4/yex.dll"
  cp "$fixtures/version_3_2_0_0.dll" "$d/Backup/Velmora 4/KRAMBO3.dll"
  cp "$fixtures/no_version.dll" "$d/Backup/Velmora 4/GORP.DLL"
  cp "$fixtures/version_5_0_31_0.dll" "$d/Backup/Velmora 4/Lumentra4.exe"
  cp "$fixtures/version_1_0_12_1.dll" "$d/Tools/NOMERAND8.EXE"
  ln -sfn "$d" "$WINEPREFIX/dosdevices/d:"
}
