#pragma once

// Exit statuses, one per kind of failure, so scripts can tell them apart.
enum ReaderExit : int {
    kReaderOk = 0,
    kReaderUsage = 1,        // bad arguments, unknown code page, a key on the command line
    kReaderReportFile = 2,   // the report file is missing or cannot be read
    kReaderNotAReport = 3,   // the deciphered text does not begin like a report, or the file is empty
    kReaderNoKey = 4,        // no key given, or the key file cannot be read
    kReaderBadKey = 5,       // the key is not a GUID of 36 upper-case hexadecimal characters (or its file is UTF-16)
    kReaderOutput = 6,       // the output file cannot be written
    kReaderFailure = 7,      // anything else (the cryptography library failed)
    kReaderCutShort = 8,     // the report does not end with CR LF: written, with a warning
    kReaderBadRules = 9,     // a rules file cannot be read or has a fault: no report was read
    kReaderRuleTestsFailed = 10,  // --check-rules: a rule's own test did not give what it expected
    kReaderStore = 11,       // --store: the database cannot be opened, is of another schema, or failed
};
