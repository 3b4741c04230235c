// The leads and customers the pipeline screens' browser tests put in the cloud fake.

/** Lead index documents and the leads they index: Ann (unowned, new), Bo (owned by the admin, contacted). */
export const LEADS = {
	'lead_index/L1': {
		ix: { listState: 'active' },
		firstName: 'Ann',
		lastName: 'Lee',
		phone: '07700 900123',
		email: 'ann@lee.test',
		postcode: 'LS1 4AB',
		address: '4 Park Row',
		service: 'Solar',
		status: 'new',
		createdAt: '2026-09-10T09:00:00.000Z'
	},
	'lead_index/L2': {
		ix: { listState: 'active' },
		firstName: 'Bo',
		lastName: 'Ray',
		phone: '07700 900456',
		postcode: 'LS2 9CD',
		status: 'contacted',
		createdAt: '2026-09-09T09:00:00.000Z',
		morvelOwner: { uid: 'u-admin', name: 'Admin' }
	}
};
for (const [path, data] of Object.entries(LEADS)) LEADS[path.replace('lead_index/', 'leads/')] = data;

export const CUSTOMERS = {
	'customers/C1': {
		contact: { fullName: 'Cara Vale', phone: '07700 900789', email: 'cara@vale.test' },
		property: { address: '9 Mill Lane', postcode: 'LS6 2AA' },
		pipelineStage: 'won',
		createdAt: '2026-08-01T09:00:00.000Z',
		leadIds: ['L1', 'GONE'],
		notes: 'Gate code 1234',
		vantory: {
			contactId: 'V-77',
			sales: [{ kind: 'job', jobNumber: '1042', jobType: 'Solar', stage: 'Survey', board: 'Installs', since: '2026-09-01T09:00:00.000Z' }]
		}
	},
	'customers/C2': {
		contact: { fullName: 'Dan Old' },
		pipelineStage: 'completed',
		createdAt: '2026-07-01T09:00:00.000Z',
		archivedAt: '2026-08-01T09:00:00.000Z',
		archiveReason: 'moved away'
	}
};
