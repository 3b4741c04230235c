// Job records in the office's document store: statuses, the assigned-jobs
// feed, phase escalation and photo analyses.

export * from './statuses';
export * from './feed';
export * from './escalation';
export * from './analyses';
export * from './new-job-notice';
export * from './job-document';
