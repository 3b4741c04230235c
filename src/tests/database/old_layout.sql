-- A file written by a build whose media_files predates every added column.
CREATE TABLE jobs (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    address TEXT NOT NULL,
    postcode TEXT NOT NULL,
    customer_name TEXT NOT NULL,
    customer_email TEXT,
    customer_phone TEXT,
    installation_type TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'draft',
    assigned_subcontractor_id TEXT,
    workflow_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    scheduled_date TEXT,
    completed_at TEXT,
    notes TEXT,
    sync_status TEXT DEFAULT 'pending'
);
CREATE TABLE media_files (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    filename TEXT NOT NULL,
    original_filename TEXT NOT NULL,
    file_type TEXT NOT NULL,
    mime_type TEXT NOT NULL,
    file_size INTEGER NOT NULL,
    file_path TEXT NOT NULL,
    thumbnail_path TEXT,
    title TEXT,
    description TEXT,
    tags TEXT,
    job_id TEXT REFERENCES jobs(id),
    phase TEXT,
    location TEXT,
    is_favorite INTEGER DEFAULT 0,
    quality_status TEXT DEFAULT 'pending',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT DEFAULT 'pending'
);
INSERT INTO media_files (id, tenant_id, user_id, filename, original_filename, file_type, mime_type,
    file_size, file_path, quality_status, created_at, updated_at)
VALUES
    ('m-synced', 't1', 'u', 'a', 'a', 'photo', 'image/jpeg', 1, '/a', 'synced', '2025-01-01T00:00:00+00:00', '2025-01-01T01:00:00+00:00'),
    ('m-approved', 't1', 'u', 'b', 'b', 'photo', 'image/jpeg', 1, '/b', 'approved', '2025-01-02T00:00:00+00:00', '2025-01-02T01:00:00+00:00'),
    ('m-rejected', 't1', 'u', 'c', 'c', 'photo', 'image/jpeg', 1, '/c', 'rejected', '2025-01-03T00:00:00+00:00', '2025-01-03T01:00:00+00:00'),
    ('m-review', 't1', 'u', 'd', 'd', 'photo', 'image/jpeg', 1, '/d', 'needs_review', '2025-01-04T00:00:00+00:00', '2025-01-04T01:00:00+00:00'),
    ('m-pending', 't1', 'u', 'e', 'e', 'photo', 'image/jpeg', 1, '/e', 'pending', '2025-01-05T00:00:00+00:00', '2025-01-05T01:00:00+00:00'),
    ('m-other', 't1', 'u', 'f', 'f', 'photo', 'image/jpeg', 1, '/f', 'Synced', '2025-01-06T00:00:00+00:00', '2025-01-06T01:00:00+00:00');
