-- The store of dorvex-read --store in SQLite: every report of a support queue, its findings and
-- its tickets. The reader makes these tables in an empty database file. store-postgresql.sql is
-- the same schema with PostgreSQL's types. Texts are UTF-8; a fact the report does not hold is NULL.
-- Flags are 0 or 1. A version is kept as written and as four numbers (NULL when it is no version).

CREATE TABLE schema_version (
  version INTEGER NOT NULL
);
INSERT INTO schema_version (version) VALUES (1);

-- One row per distinct report: two files of the same enciphered bytes are one report.
CREATE TABLE reports (
  id INTEGER PRIMARY KEY,
  sha256 TEXT NOT NULL UNIQUE,          -- of the enciphered file, lower-case hexadecimal
  status TEXT NOT NULL,                 -- ok, cut-short, run-failed (as --json says)
  cut_short INTEGER NOT NULL,
  reached TEXT NOT NULL,                -- the last section the report got to
  line_count INTEGER NOT NULL,
  codepage INTEGER NOT NULL,
  codepage_source TEXT NOT NULL,
  program_version TEXT,
  program_version_1 INTEGER, program_version_2 INTEGER, program_version_3 INTEGER, program_version_4 INTEGER,
  performed_on TEXT,                    -- as the machine's locale wrote it
  windows_type TEXT,                    -- the release name, without the server suffix
  server INTEGER,
  windows_version TEXT,
  language TEXT,
  date_separator TEXT,
  decimal_separator TEXT,
  thousand_separator TEXT,
  time_separator TEXT,
  run_error_step TEXT,                  -- a failed run's step (its whole message is the last column)
  stored_at TEXT NOT NULL,              -- the load's time, UTC, 2026-12-17T19:40:00Z
  reader_version TEXT NOT NULL,
  -- Last, so that a message of any length is written in place: a BLOB of its UTF-8 when longer
  -- than 4 MiB, as settings_files.text.
  run_error_message TEXT
);
CREATE INDEX reports_windows ON reports (windows_type, language);
CREATE INDEX reports_stored_at ON reports (stored_at);

-- Every place a report was found: its path as given, and the first folder below the folder given
-- (the ticket; NULL for a report given by itself or lying in the folder given).
CREATE TABLE tickets (
  id INTEGER PRIMARY KEY,
  report_id INTEGER NOT NULL REFERENCES reports (id),
  file TEXT NOT NULL,
  ticket TEXT,
  found_at TEXT NOT NULL,
  UNIQUE (report_id, file)
);
CREATE INDEX tickets_ticket ON tickets (ticket, report_id);

CREATE TABLE products (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  path TEXT NOT NULL,
  version TEXT NOT NULL,
  version_1 INTEGER, version_2 INTEGER, version_3 INTEGER, version_4 INTEGER,
  line INTEGER NOT NULL
);
CREATE INDEX products_report ON products (report_id);

-- The data folders in report order, each with its write test: ok, KO, no folder, not finished.
CREATE TABLE data_folders (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  position INTEGER NOT NULL,
  label TEXT NOT NULL,                  -- CSIDL_COMMON_APPDATA
  folder TEXT NOT NULL,
  found INTEGER NOT NULL,
  write_test TEXT NOT NULL,
  line INTEGER NOT NULL,
  PRIMARY KEY (report_id, position)
);
CREATE INDEX data_folders_test ON data_folders (label, write_test);

-- The write test's step lines of each data folder.
CREATE TABLE write_test_steps (
  report_id INTEGER NOT NULL,
  data_folder_position INTEGER NOT NULL,
  line INTEGER NOT NULL,
  text TEXT NOT NULL,
  FOREIGN KEY (report_id, data_folder_position) REFERENCES data_folders (report_id, position)
);
CREATE INDEX write_test_steps_folder ON write_test_steps (report_id, data_folder_position);

-- Once the stage was reached: none, deleted, unable-to-delete, error-deleting (NULL: cut before it).
CREATE TABLE virtualstore (
  report_id INTEGER PRIMARY KEY REFERENCES reports (id),
  outcome TEXT,
  path TEXT,
  line INTEGER
);

CREATE TABLE settings_files (
  id INTEGER PRIMARY KEY,
  report_id INTEGER NOT NULL REFERENCES reports (id),
  position INTEGER NOT NULL,
  name TEXT NOT NULL,                   -- upper-cased, as the report frames it
  read INTEGER NOT NULL,                -- 0: the stage stopped at this file, its text is missing
  complete INTEGER NOT NULL,            -- 0: the report ends inside its text
  line INTEGER NOT NULL,
  -- Lines joined by CR LF. A text of more than 4 MiB is written in place piece by piece, which SQLite
  -- does only into a BLOB: it holds the text's UTF-8 bytes, and CAST(text AS TEXT) reads it as text
  -- (length() counts its bytes, = compares it with TEXT as unequal). Kept the row's last column.
  text TEXT,
  UNIQUE (report_id, position)
);
CREATE INDEX settings_files_name ON settings_files (name);

-- Each key line of a settings file as Windows' profile functions read it: names and values without
-- the blanks around them, section "" for keys before the first section. A key written twice in a
-- section has a row for each; the one of the lowest line is the one programs read.
CREATE TABLE settings_keys (
  settings_file_id INTEGER NOT NULL REFERENCES settings_files (id),
  section TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  line INTEGER NOT NULL
);
CREATE INDEX settings_keys_file ON settings_keys (settings_file_id);

-- The drive scan: one row per line found.
CREATE TABLE libraries (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  name TEXT NOT NULL,
  version TEXT NOT NULL,
  version_1 INTEGER, version_2 INTEGER, version_3 INTEGER, version_4 INTEGER,
  folder TEXT NOT NULL,
  line INTEGER NOT NULL
);
CREATE INDEX libraries_report ON libraries (report_id);

CREATE TABLE programs (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  name TEXT NOT NULL,
  folder TEXT NOT NULL,
  line INTEGER NOT NULL
);
CREATE INDEX programs_report ON programs (report_id);

CREATE TABLE scan_errors (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  line INTEGER NOT NULL,
  text TEXT NOT NULL
);
CREATE INDEX scan_errors_report ON scan_errors (report_id);

-- The built-in findings and those of support's rules (code "rule:" and the rule's id), in the
-- order --findings shows them.
CREATE TABLE findings (
  report_id INTEGER NOT NULL REFERENCES reports (id),
  position INTEGER NOT NULL,
  code TEXT NOT NULL,
  severity TEXT NOT NULL,
  message TEXT NOT NULL,
  link TEXT,
  PRIMARY KEY (report_id, position)
);
CREATE INDEX findings_code ON findings (code);

-- The report lines that show each finding (0: a line of no report line, such as a missing stage).
CREATE TABLE finding_lines (
  report_id INTEGER NOT NULL,
  finding_position INTEGER NOT NULL,
  line INTEGER NOT NULL,
  FOREIGN KEY (report_id, finding_position) REFERENCES findings (report_id, position)
);
CREATE INDEX finding_lines_finding ON finding_lines (report_id, finding_position);
