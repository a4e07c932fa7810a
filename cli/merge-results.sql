-- Merges the results of one share of a split list, attached as "share", into the database this runs
-- in (a copy of the first share's), as lumeno-mailscan-cli's README shows:
--
--   cp found-1.db found.db
--   for share in $(ls found-*.db | sort -V | tail -n +2); do sqlite3 -cmd "ATTACH '$share' AS share" found.db < merge-results.sql; done
--
-- The shares' start addresses follow each other in their order; an address already held keeps the
-- first page it was found on, as one run keeps it. A start address two shares both scanned is kept
-- once, with the first share's rows.
BEGIN;
CREATE TEMP TABLE new_starts AS
    SELECT * FROM share.starts WHERE start NOT IN (SELECT start FROM main.starts);
INSERT INTO main.starts(start, outcome, invalid, other_site, same_address)
    SELECT start, outcome, invalid, other_site, same_address FROM new_starts ORDER BY position;
INSERT OR IGNORE INTO main.addresses(address, page, start)
    SELECT address, page, start FROM share.addresses
    WHERE start IN (SELECT start FROM new_starts) ORDER BY position;
INSERT INTO main.failures SELECT * FROM share.failures WHERE start IN (SELECT start FROM new_starts);
INSERT INTO main.skipped SELECT * FROM share.skipped WHERE start IN (SELECT start FROM new_starts);
DROP TABLE new_starts;
COMMIT;
