#!/usr/bin/env python3
# Typical generated reports for the reader's benchmarks: WORK/plain/NNNN.txt, COUNT of them, each a
# whole number of cipher blocks (bench-common.sh enciphers them). The same seed gives the same
# reports. Importable: the rules benchmark draws its rules from the same names.
#
# Usage: typical_reports.py WORK COUNT
import random, sys
rng = random.Random(7)
libraries = [f"VLM{i:03}.DLL" for i in range(300)] + ["OBI32.DLL", "KRAMBO3.dll", "yex.dll", "GORP.DLL"]
programs = [f"Tool{i:02}.exe" for i in range(40)] + ["Lumentra.exe", "Nomerand8.exe", "Parsine.exe"]
products = ["Parsine.exe", "Lumentra.exe", "Tabrolt.exe", "Nomerand.exe", "Nomerand8.exe"]
DATA_PATHS = [r"C:\Data", r"\\server\share"]
types = ["Windows7", "Windows10", "Windows81", "WindowsServer2016"]
labels = ["CSIDL_COMMON_DOCUMENTS", "CSIDL_COMMON_APPDATA", "CSIDL_LOCAL_APPDATA", "CSIDL_APPDATA", "CSIDL_PERSONAL"]

def version():
    return ".".join(str(rng.randint(0, 12)) for _ in range(4))

def report():
    lines = ["Dorvex.exe, version 1.0.12.1", "", "Performed on: 12/14/2019 10:31:02 AM", "",
             f"MS Windows type = {rng.choice(types)}", "MS Windows version = 6.1", "",
             "MS Windows language = English (United States)", "-Date Separator = /",
             "-Decimal Separator = .", f"-Thousand Separator = {rng.choice([',', '.', ' '])}",
             "-Time Separator = :", "", "", "[Check program versions]",
             "CSIDL_PROGRAM_FILESX86 =  C:\\Program Files (x86)"]
    lines += [f"-Found C:\\Program Files (x86)\\Velmora\\{p}, version {version()}" for p in products]
    lines += ["", "", "[Check write privileges]"]
    for label in labels:
        t = f"C:\\Data\\{label}\\Velmora"
        lines += [f"{label} =  C:\\Data\\{label}", f"- Directory {t} exists"]
        if rng.random() < 0.1:
            lines += [f"- Unable to create directory {t}\\VL_TestDirectory", "", "WRITE TEST KO!", "", ""]
        else:
            lines += [f"- Directory {t}\\VL_TestDirectory created", f"- File {t}\\VL_TestDirectory\\VL_TestFile.txt created",
                      f"- File {t}\\VL_TestDirectory\\VL_TestFile.txt deleted", f"- Directory {t}\\VL_TestDirectory removed",
                      "", "Write test ok!", "", ""]
    lines += ["[Check VirtualStore]", "", "VirtualStore checked!", "", "", "[Read ini files]",
              "***********", "OPTIONS.INI", "***********", "[Main]", f"Language={rng.choice(['EN', 'DE'])}",
              "DataPath=" + (DATA_PATHS[1] if rng.random() < 0.05 else DATA_PATHS[0]), "PAD", "", "********", "USER.INI", "********",
              "[Recent]"] + [f"File{i}=C:\\Projects\\Plant{i}.vlm" for i in range(20)] + ["", "", "Scanning...", "-DLL  "]
    folders = ["C:\\Program Files (x86)\\Velmora\\", "C:\\Windows\\SysWOW64\\", "D:\\Backup\\Velmora 4\\"]
    lines += [f"-DLL Found {name} ({version()}) in {rng.choice(folders)}" for name in libraries]
    lines += ["-EXE  "] + [f"-EXE Found {name} in {rng.choice(folders)}" for name in programs]
    lines += ["", "", f"-Unable to get file version of D:\\Backup\\Velmora 4\\GORP.DLL"]
    text = "\r\n".join(lines) + "\r\n"
    # Pads the settings file's text so that the report is a whole number of cipher blocks.
    pad = "; " + " " * ((16 - (len(text) - 3 + 2) % 16) % 16)
    return text.replace("\r\nPAD\r\n", "\r\n" + pad + "\r\n")

def write_reports(work, count):
    for i in range(count):
        with open(f"{work}/plain/{i:04}.txt", "w", newline="") as f:
            text = report()
            assert len(text) % 16 == 0
            f.write(text)

if __name__ == "__main__":
    write_reports(sys.argv[1], int(sys.argv[2]))
