// The desktop notice of a job newly assigned to the user, through the page's
// own Notification API (the shell grants it to the app page only).

import type { JobChange } from './feed';

export const NEW_JOB_TITLE = 'New Job Assigned';

export function newJobBody(job: JobChange['job']): string {
	// Only the first "_" becomes a blank: the office writes the types that way.
	return `${job.address ?? ''}, ${job.postcode ?? ''}\n${(job.installationType ?? '').replace('_', ' ')}`;
}

/** Shows the notice when allowed; asks for permission while the user has not decided. */
export function notifyNewJob(job: JobChange['job']): void {
	if (typeof Notification === 'undefined') return;
	if (Notification.permission === 'granted') {
		new Notification(NEW_JOB_TITLE, { body: newJobBody(job), icon: '/favicon.png', tag: `job-${job.id}` });
	} else if (Notification.permission !== 'denied') {
		void Notification.requestPermission();
	}
}
