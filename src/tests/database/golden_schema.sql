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
CREATE INDEX idx_jobs_tenant ON jobs(tenant_id);
CREATE INDEX idx_jobs_status ON jobs(tenant_id, status);
CREATE INDEX idx_jobs_subcontractor ON jobs(tenant_id, assigned_subcontractor_id);
CREATE TABLE subcontractors (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    user_id TEXT NOT NULL,
    email TEXT NOT NULL,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    company TEXT,
    phone TEXT,
    trade_types TEXT NOT NULL,
    approval_status TEXT NOT NULL DEFAULT 'pending',
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL,
    sync_status TEXT DEFAULT 'pending'
);
CREATE INDEX idx_subcontractors_tenant ON subcontractors(tenant_id);
CREATE INDEX idx_subcontractors_user ON subcontractors(tenant_id, user_id);
CREATE TABLE compliance_photos (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    job_id TEXT NOT NULL REFERENCES jobs(id),
    phase TEXT NOT NULL,
    uploaded_by TEXT NOT NULL,
    uploaded_at TEXT NOT NULL,
    storage_path TEXT NOT NULL,
    download_url TEXT,
    original_filename TEXT NOT NULL,
    file_size_bytes INTEGER NOT NULL,
    mime_type TEXT NOT NULL,
    quality_status TEXT NOT NULL DEFAULT 'pending',
    quality_issues TEXT,
    ai_metadata TEXT,
    sync_status TEXT DEFAULT 'pending'
);
CREATE INDEX idx_photos_tenant ON compliance_photos(tenant_id);
CREATE INDEX idx_photos_job ON compliance_photos(tenant_id, job_id);
CREATE TABLE workflows (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    job_id TEXT NOT NULL REFERENCES jobs(id),
    definition_id TEXT NOT NULL,
    current_stage TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'not_started',
    stages TEXT NOT NULL,
    started_at TEXT NOT NULL,
    completed_at TEXT,
    sync_status TEXT DEFAULT 'pending'
);
CREATE INDEX idx_workflows_tenant ON workflows(tenant_id);
CREATE INDEX idx_workflows_job ON workflows(tenant_id, job_id);
CREATE TABLE documents (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    owner_id TEXT NOT NULL,
    document_type TEXT NOT NULL,
    title TEXT NOT NULL,
    storage_path TEXT NOT NULL,
    download_url TEXT,
    status TEXT NOT NULL DEFAULT 'pending',
    expiry_date TEXT,
    uploaded_at TEXT NOT NULL,
    reviewed_by TEXT,
    reviewed_at TEXT,
    sync_status TEXT DEFAULT 'pending'
);
CREATE INDEX idx_documents_tenant ON documents(tenant_id);
CREATE INDEX idx_documents_owner ON documents(tenant_id, owner_id);
CREATE TABLE sync_queue (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    tenant_id TEXT NOT NULL,
    table_name TEXT NOT NULL,
    record_id TEXT NOT NULL,
    operation TEXT NOT NULL,
    data TEXT NOT NULL,
    created_at TEXT NOT NULL,
    attempts INTEGER DEFAULT 0,
    last_error TEXT
);
CREATE TABLE sqlite_sequence(name,seq);
CREATE INDEX idx_sync_queue_tenant ON sync_queue(tenant_id);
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
    sync_status TEXT DEFAULT 'pending',
    cloud_filename TEXT,
    cloud_url TEXT,
    lat REAL,
    long REAL
, heading REAL, altitude_m REAL, accuracy_m REAL, heading_accuracy REAL, manifest_path TEXT, uploaded_at TEXT, captured_at TEXT, upload_refused TEXT);
CREATE INDEX idx_media_tenant ON media_files(tenant_id);
CREATE INDEX idx_media_type ON media_files(tenant_id, file_type);
CREATE INDEX idx_media_job ON media_files(tenant_id, job_id);
CREATE INDEX idx_media_favorite ON media_files(tenant_id, is_favorite);
CREATE TABLE media_analysis (
    id TEXT PRIMARY KEY,
    media_file_id TEXT NOT NULL REFERENCES media_files(id) ON DELETE CASCADE,
    profile TEXT NOT NULL,
    analysis_data TEXT NOT NULL,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX idx_analysis_file ON media_analysis(media_file_id);
CREATE INDEX idx_analysis_profile ON media_analysis(profile);
CREATE TABLE validation_results (
    id TEXT PRIMARY KEY,
    photo_id TEXT NOT NULL REFERENCES media_files(id),
    job_id TEXT NOT NULL,
    phase TEXT,
    validation_status TEXT NOT NULL,
    confidence REAL,
    issues TEXT,
    ai_notes TEXT,
    validated_at TEXT NOT NULL,
    validated_by TEXT NOT NULL,
    requires_resubmission INTEGER DEFAULT 0,
    synced_at TEXT NOT NULL
);
CREATE INDEX idx_validation_photo ON validation_results(photo_id);
CREATE INDEX idx_validation_job ON validation_results(job_id);
CREATE TABLE admin_tasks (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    task_type TEXT NOT NULL,
    job_id TEXT,
    photo_id TEXT,
    title TEXT NOT NULL,
    description TEXT,
    priority TEXT DEFAULT 'medium',
    status TEXT DEFAULT 'pending',
    created_at TEXT NOT NULL,
    due_date TEXT,
    synced_at TEXT NOT NULL
);
CREATE INDEX idx_admin_task_tenant ON admin_tasks(tenant_id);
CREATE INDEX idx_admin_task_status ON admin_tasks(status);
CREATE TABLE sync_metadata (
    tenant_id TEXT PRIMARY KEY,
    last_pull_at TEXT,
    last_push_at TEXT
);
CREATE TABLE settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE surveys (
    id TEXT PRIMARY KEY,
    tenant_id TEXT NOT NULL,
    name TEXT NOT NULL,
    journal TEXT NOT NULL,
    op_count INTEGER NOT NULL DEFAULT 0,
    room_count INTEGER NOT NULL DEFAULT 0,
    status TEXT NOT NULL DEFAULT 'draft',
    job_id TEXT,
    created_at TEXT NOT NULL,
    updated_at TEXT NOT NULL
);
CREATE INDEX idx_surveys_tenant ON surveys(tenant_id);
CREATE INDEX idx_surveys_job ON surveys(tenant_id, job_id);
