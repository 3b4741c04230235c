// Job records in the office's document store: statuses, the assigned-jobs
// feed, phase escalation, photo analyses and subcontractor documents.

export * from './statuses';
export * from './feed';
export * from './office';
export * from './escalation';
export * from './analyses';
export * from './documents';
export * from './new-job-notice';
export * from './job-document';
