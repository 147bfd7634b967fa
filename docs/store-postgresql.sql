-- The store of dorvex-read --store in PostgreSQL: every report of a support queue, its findings and
-- its tickets. The reader makes these tables in a database without tables. store-sqlite.sql is
-- the same schema with SQLite's types. Texts are UTF-8; a fact the report does not hold is NULL.
-- A version is kept as written and as four numbers (NULL when it is no version).

CREATE TABLE schema_version (
  version INTEGER NOT NULL
);
INSERT INTO schema_version (version) VALUES (1);

-- One row per distinct report: two files of the same enciphered bytes are one report.
CREATE TABLE reports (
  id BIGSERIAL PRIMARY KEY,
  sha256 TEXT NOT NULL UNIQUE,          -- of the enciphered file, lower-case hexadecimal
  status TEXT NOT NULL,                 -- ok, cut-short, run-failed (as --json says)
  cut_short BOOLEAN NOT NULL,
  reached TEXT NOT NULL,                -- the last section the report got to
  line_count BIGINT NOT NULL,
  codepage BIGINT NOT NULL,
  codepage_source TEXT NOT NULL,
  program_version TEXT,
  program_version_1 BIGINT, program_version_2 BIGINT, program_version_3 BIGINT, program_version_4 BIGINT,
  performed_on TEXT,                    -- as the machine's locale wrote it
  windows_type TEXT,                    -- the release name, without the server suffix
  server BOOLEAN,
  windows_version TEXT,
  language TEXT,
  date_separator TEXT,
  decimal_separator TEXT,
  thousand_separator TEXT,
  time_separator TEXT,
  run_error_step TEXT,                  -- a failed run's step (its whole message is the last column)
  stored_at TEXT NOT NULL,              -- the load's time, UTC, 2026-12-17T19:40:00Z
  reader_version TEXT NOT NULL,
  run_error_message TEXT                -- last, as in the SQLite schema
);
CREATE INDEX reports_windows ON reports (windows_type, language);
CREATE INDEX reports_stored_at ON reports (stored_at);

-- Every place a report was found: its path as given, and the first folder below the folder given
-- (the ticket; NULL for a report given by itself or lying in the folder given).
CREATE TABLE tickets (
  id BIGSERIAL PRIMARY KEY,
  report_id BIGINT NOT NULL REFERENCES reports (id),
  file TEXT NOT NULL,
  ticket TEXT,
  found_at TEXT NOT NULL,
  UNIQUE (report_id, file)
);
CREATE INDEX tickets_ticket ON tickets (ticket, report_id);

CREATE TABLE products (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  path TEXT NOT NULL,
  version TEXT NOT NULL,
  version_1 BIGINT, version_2 BIGINT, version_3 BIGINT, version_4 BIGINT,
  line BIGINT NOT NULL
);
CREATE INDEX products_report ON products (report_id);

-- The data folders in report order, each with its write test: ok, KO, no folder, not finished.
CREATE TABLE data_folders (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  position BIGINT NOT NULL,
  label TEXT NOT NULL,                  -- CSIDL_COMMON_APPDATA
  folder TEXT NOT NULL,
  found BOOLEAN NOT NULL,
  write_test TEXT NOT NULL,
  line BIGINT NOT NULL,
  PRIMARY KEY (report_id, position)
);
CREATE INDEX data_folders_test ON data_folders (label, write_test);

-- The write test's step lines of each data folder.
CREATE TABLE write_test_steps (
  report_id BIGINT NOT NULL,
  data_folder_position BIGINT NOT NULL,
  line BIGINT NOT NULL,
  text TEXT NOT NULL,
  FOREIGN KEY (report_id, data_folder_position) REFERENCES data_folders (report_id, position)
);
CREATE INDEX write_test_steps_folder ON write_test_steps (report_id, data_folder_position);

-- Once the stage was reached: none, deleted, unable-to-delete, error-deleting (NULL: cut before it).
CREATE TABLE virtualstore (
  report_id BIGINT PRIMARY KEY REFERENCES reports (id),
  outcome TEXT,
  path TEXT,
  line BIGINT
);

CREATE TABLE settings_files (
  id BIGSERIAL PRIMARY KEY,
  report_id BIGINT NOT NULL REFERENCES reports (id),
  position BIGINT NOT NULL,
  name TEXT NOT NULL,                   -- upper-cased, as the report frames it
  read BOOLEAN NOT NULL,                -- false: the stage stopped at this file, its text is missing
  complete BOOLEAN NOT NULL,            -- false: the report ends inside its text
  line BIGINT NOT NULL,
  text TEXT,                            -- lines joined by CR LF
  UNIQUE (report_id, position)
);
CREATE INDEX settings_files_name ON settings_files (name);

-- Each key line of a settings file as Windows' profile functions read it: names and values without
-- the blanks around them, section "" for keys before the first section. A key written twice in a
-- section has a row for each; the one of the lowest line is the one programs read.
CREATE TABLE settings_keys (
  settings_file_id BIGINT NOT NULL REFERENCES settings_files (id),
  section TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  line BIGINT NOT NULL
);
CREATE INDEX settings_keys_file ON settings_keys (settings_file_id);

-- The drive scan: one row per line found.
CREATE TABLE libraries (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  name TEXT NOT NULL,
  version TEXT NOT NULL,
  version_1 BIGINT, version_2 BIGINT, version_3 BIGINT, version_4 BIGINT,
  folder TEXT NOT NULL,
  line BIGINT NOT NULL
);
CREATE INDEX libraries_report ON libraries (report_id);

CREATE TABLE programs (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  name TEXT NOT NULL,
  folder TEXT NOT NULL,
  line BIGINT NOT NULL
);
CREATE INDEX programs_report ON programs (report_id);

CREATE TABLE scan_errors (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  line BIGINT NOT NULL,
  text TEXT NOT NULL
);
CREATE INDEX scan_errors_report ON scan_errors (report_id);

-- The built-in findings and those of support's rules (code "rule:" and the rule's id), in the
-- order --findings shows them.
CREATE TABLE findings (
  report_id BIGINT NOT NULL REFERENCES reports (id),
  position BIGINT NOT NULL,
  code TEXT NOT NULL,
  severity TEXT NOT NULL,
  message TEXT NOT NULL,
  link TEXT,
  PRIMARY KEY (report_id, position)
);
CREATE INDEX findings_code ON findings (code);

-- The report lines that show each finding (0: a line of no report line, such as a missing stage).
CREATE TABLE finding_lines (
  report_id BIGINT NOT NULL,
  finding_position BIGINT NOT NULL,
  line BIGINT NOT NULL,
  FOREIGN KEY (report_id, finding_position) REFERENCES findings (report_id, position)
);
CREATE INDEX finding_lines_finding ON finding_lines (report_id, finding_position);
